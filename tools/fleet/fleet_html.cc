/*
 * Writes the fleet as one HTML page that needs no other file: style, script and data are all
 * inside it. The counts, the PCs that need someone and the bad reports are written as finished
 * HTML, with text from reports passed through HtmlText. The table of every PC goes out as JSON
 * instead, and the script at the end of the page draws its rows. The script finds elements by id
 * and cells by position, so the ids, the column order and the rows of PcRowsData have to change
 * together with it.
 */
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>
#include <vector>

#include "tools/fleet/fleet_tables.h"

namespace brevark::fleet {
namespace {

// The bar colours of the states, the most urgent first.
constexpr std::string_view kColours[] = {"#c0392b", "#d68910", "#b7950b", "#1e8449", "#7f8c8d"};

// Sorting by a click on a column's head, and the table of every PC drawn from its data a
// page at a time (a browser lays out a table of 10,000 PCs' 90,000 cells for seconds),
// filtered by state and word (also from the address: page.html#state=failed&text=会計).
// The page's policy runs this script alone, by its hash; after a change, make it again:
//   printf %s "$SCRIPT" | openssl dgst -sha256 -binary | base64
constexpr std::string_view kScript = R"js((function () {
  var pageSize = 500;
  function cellText(row, column) { var cell = row.cells[column]; return cell ? cell.textContent : ''; }
  function compare(x, y) {
    var n = Number(x) - Number(y);
    return x !== '' && y !== '' && !isNaN(n) ? n : x.localeCompare(y, 'ja');
  }
  function sortable(table, sort) {
    var heads = table.tHead.rows[0].cells;
    Array.prototype.forEach.call(heads, function (head, column) {
      head.addEventListener('click', function () {
        var up = head.getAttribute('aria-sort') !== 'ascending';
        Array.prototype.forEach.call(heads, function (h) { h.removeAttribute('aria-sort'); });
        head.setAttribute('aria-sort', up ? 'ascending' : 'descending');
        sort(column, up);
      });
    });
  }
  Array.prototype.forEach.call(document.querySelectorAll('table.sortable'), function (table) {
    if (table.id === 'pcs') return;
    var body = table.tBodies[0];
    sortable(table, function (column, up) {
      var rows = Array.prototype.slice.call(body.rows);
      rows.sort(function (a, b) { var c = compare(cellText(a, column), cellText(b, column)); return up ? c : -c; });
      var kept = document.createDocumentFragment();
      rows.forEach(function (row) { kept.appendChild(row); });
      body.appendChild(kept);
    });
  });
  // Every PC: the rows are data until shown, a page of them at a time.
  var rows = JSON.parse(document.getElementById('pcs-data').textContent), matching = rows, drawn = 0;
  var table = document.getElementById('pcs'), body = table.tBodies[0];
  var state = document.getElementById('filter-state'), words = document.getElementById('filter-text');
  var more = document.getElementById('pcs-more');
  function draw(count) {
    var kept = document.createDocumentFragment();
    matching.slice(drawn, drawn + count).forEach(function (row) {
      var tr = document.createElement('tr');
      tr.setAttribute('data-pc-state', row[1]);
      row.forEach(function (text, column) {
        var td = document.createElement('td');
        td.textContent = text;
        if (column === 0) td.className = 'name';
        if (column === 2) td.className = 'time';
        if (row.length === 5 && column === 4) td.colSpan = 5;
        tr.appendChild(td);
      });
      kept.appendChild(tr);
    });
    body.appendChild(kept);
    drawn = Math.min(drawn + count, matching.length);
    document.getElementById('pcs-drawn').textContent = drawn;
    more.hidden = drawn >= matching.length;
  }
  function redraw() { body.textContent = ''; drawn = 0; draw(pageSize); }
  function filter() {
    var s = state.value, w = words.value.toLowerCase();
    matching = rows.filter(function (row) {
      return (!s || row[1] === s) && (!w || row.join('\t').toLowerCase().indexOf(w) >= 0);
    });
    document.getElementById('pcs-shown').textContent = matching.length;
    redraw();
  }
  sortable(table, function (column, up) {
    matching.sort(function (a, b) { var c = compare(a[column] || '', b[column] || ''); return up ? c : -c; });
    redraw();
  });
  var asked = /(?:^#|&)state=([a-z-]*)/.exec(location.hash);
  if (asked) state.value = asked[1];
  var typed = /(?:^#|&)text=([^&]*)/.exec(location.hash);
  if (typed) words.value = decodeURIComponent(typed[1]);
  state.addEventListener('change', filter);
  words.addEventListener('input', filter);
  more.addEventListener('click', function () { draw(pageSize); });
  filter();
})();)js";
// When this does not match the script's bytes, the browser refuses to run it: every PC's table
// stays empty and no column sorts, while the other tables still show.
constexpr std::string_view kScriptHash = "sha256-KO8RvX/dO3jVcIguI6pwhCbmbO40VJNmR6vrv86AU1k=";

// Both languages fill these fields by position, so a new field needs its text at the same place in
// both lists. One missing at the end still compiles and shows as empty. Most of the texts go into
// the page without HtmlText, so they must hold no markup characters.
struct PageTexts {
  std::string_view title, reported, made, stale, by_state, need_someone, outcome, state, product,
      count, pcs, products_by_state, drivers_after, driver, products, every_pc, shown, all_states,
      search, time, windows, before, after, product_state, no_products, could_not_start, bad, file,
      why, drawn, more, no_script;
};

// stale is followed directly by the day given with --since, so the phrase has to end where a date
// can follow.
constexpr PageTexts kJapanese = {
    "Brevark: 各 PC の対策状況",
    "台の PC から報告",
    "作成",
    "台は古い報告です。最後の報告が次の日より前: ",
    "状態別の PC",
    "対応が必要な PC（結果別）",
    "結果",
    "状態",
    "製品",
    "台数",
    "PC",
    "状態別の製品",
    "対策後のドライバー",
    "ドライバー",
    "製品数",
    "すべての PC",
    "表示中",
    "すべての状態",
    "検索",
    "時刻 (UTC)",
    "Windows",
    "対策前",
    "対策後",
    "製品の状態",
    "製品がありません",
    "起動できませんでした: ",
    "報告として読めないファイル（数えていません）",
    "ファイル",
    "理由",
    "表に表示",
    "さらに表示",
    "この表の表示にはスクリプトが必要です。--csv の表もご覧ください。"};
// The same order as the Japanese list. stale and could_not_start end with a space because a value
// is appended to them.
constexpr PageTexts kEnglish = {"Brevark: the fleet",
                                "PCs reported",
                                "Made",
                                "stale: last report before ",
                                "PCs by state",
                                "PCs that need someone, by outcome",
                                "outcome",
                                "state",
                                "product",
                                "PCs",
                                "PC",
                                "Products by state",
                                "Drivers after the run",
                                "driver",
                                "products",
                                "Every PC",
                                "shown",
                                "every state",
                                "search",
                                "time (UTC)",
                                "Windows",
                                "before",
                                "after",
                                "product state",
                                "no products",
                                "could not start: ",
                                "Bad reports (not counted)",
                                "file",
                                "why",
                                "in the table",
                                "show more",
                                "This table needs the page's script; --csv gives the same rows."};

// One row of the PCs that need someone: the PCs with the same state, product and outcome.
using OutcomeKey = std::tuple<std::string, std::string, std::string>;

// The map puts like cases together and keeps the rows sorted by state, then product, then outcome.
// Three PCs whose same product failed with the same outcome make one row with three names.
std::map<OutcomeKey, std::vector<std::string>> PcsByOutcome(const Fleet& fleet,
                                                            const PageTexts& texts) {
  std::map<OutcomeKey, std::vector<std::string>> groups;
  for (const PcReport& pc : fleet.reports) {
    // The PC's overall state decides first; the products of a PC that needs no one are not looked
    // at.
    if (!NeedsSomeone(PcState(pc))) continue;
    // A run that could not start has its reason in place of an outcome, under an empty product
    // name, so PCs stopped for the same reason share a row.
    if (!pc.reason.empty()) {
      groups[{std::string(PcState(pc)), "", std::string(texts.could_not_start) + pc.reason}]
          .push_back(pc.computer_name);
    }
    // A PC may appear in several rows, one for each different product and outcome, and its
    // products that need no one are left out.
    for (const ProductReport& product : pc.products) {
      if (NeedsSomeone(product.state))
        groups[{product.state, product.name, product.outcome}].push_back(pc.computer_name);
    }
  }
  return groups;
}

// Only the keys are escaped, as they can come from reports, such as a driver's name. The id and
// the heads are written as they are and have to be the page's own text. Rows come in the map's
// order, by key, until a click on a head sorts them.
void CountTable(std::ostream& out, std::string_view id, std::string_view key_head,
                std::string_view count_head, const std::map<std::string, int>& counts) {
  out << "<table id=\"" << id << "\" class=\"sortable\">\n<thead><tr><th>" << key_head
      << "</th><th>" << count_head << "</th></tr></thead>\n<tbody>\n";
  for (const auto& [key, count] : counts) {
    out << "<tr><td>" << HtmlText(key) << "</td><td class=\"count\">" << count << "</td></tr>\n";
  }
  out << "</tbody>\n</table>\n";
}

// The rows of every PC as JSON for the page's script, each row the cells the table shows (the
// PC's state second), safe inside a script element: no "<" (so no "</script>"), ">" or "&" is
// left as it is.
std::string PcRowsData(const Fleet& fleet, const FleetSummary& summary, const PageTexts& texts) {
  nlohmann::json rows = nlohmann::json::array();
  for (const PcReport& pc : fleet.reports) {
    // Four strings in braces make a JSON array. The script reads these by index: 0 is the name, 1
    // the state it filters by, 2 the time. The third cell may read "2026-12-17T07:12:00Z (stale)"
    // followed by the run's id, so typing stale into the search finds those PCs.
    const nlohmann::json head = {
        pc.computer_name, std::string(PcState(pc)),
        pc.time + (summary.stale.contains(pc.computer_name) ? " (stale)" : "") +
            (pc.run_id.empty() ? "" : " " + pc.run_id),
        pc.windows_version + " (" + std::to_string(pc.windows_bits) + "-bit)"};
    // Without this row a PC with no products would be missing from the table, though it is counted
    // at the top of the page.
    if (pc.products.empty()) {
      nlohmann::json row = head;
      row.push_back(pc.reason.empty() ? std::string(texts.no_products)
                                      : std::string(texts.could_not_start) + pc.reason);
      rows.push_back(std::move(row));
    }
    for (const ProductReport& product : pc.products) {
      nlohmann::json row = head;
      // The order of the last five heads of the table: product, before, after, product state,
      // outcome.
      for (const std::string* text :
           {&product.name, &product.before, &product.after, &product.state, &product.outcome}) {
        row.push_back(*text);
      }
      rows.push_back(std::move(row));
    }
  }
  std::string out;
  // With the replace handler a byte that is not valid UTF-8 becomes the replacement character; the
  // default handler would throw and no page would be made.
  for (const char c : rows.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) {
    // In JSON these three characters can occur only inside strings, where an escape means the
    // same, so JSON.parse gives back the original text. HTML entities would not do here, as a
    // browser does not decode them inside a script element.
    out += c == '<' ? "\\u003c" : c == '>' ? "\\u003e" : c == '&' ? "\\u0026" : std::string(1, c);
  }
  return out;
}

}  // namespace

// Fits element text and quoted attribute values alike, as both kinds of quote are replaced. Each
// character is looked at once, so the & of an entity just written is not escaped again: a<b & c
// becomes a&lt;b &amp; c. Calling it twice on the same text would show the entities to the reader.
std::string HtmlText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Writes from top to bottom in one pass. The order matters at the end: the tables and the JSON
// data have to stand before the script, which looks them up as soon as it runs.
void WriteFleetHtml(const Fleet& fleet, const FleetSummary& summary, const PageOrigin& origin,
                    std::ostream& out) {
  const PageTexts& t = origin.language == PageLanguage::kEnglish ? kEnglish : kJapanese;
  // The policy forbids everything and then allows two things: inline styles, which the style
  // element and the width of each bar need, and the one script with this hash. An image, a font or
  // a second script added to the page would be blocked until the policy names it.
  out << "<!DOCTYPE html>\n<html lang=\""
      << (origin.language == PageLanguage::kEnglish ? "en" : "ja")
      << "\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
         "'unsafe-inline'; "
         "script-src '"
      << kScriptHash << "'\">\n<title>" << t.title
      << "</title>\n<style>\n"
         "body { font-family: sans-serif; margin: 1.5em; color: #222; }\n"
         "table { border-collapse: collapse; margin-bottom: 1.5em; }\n"
         "th, td { border: 1px solid #ccc; padding: 0.25em 0.6em; text-align: left; "
         "vertical-align: top; }\n"
         "td.count { text-align: right; }\n"
         "td.name, td.time, td.count, th { white-space: nowrap; }\n"
         "#need-someone td:nth-child(-n+2) { white-space: nowrap; }\n"
         "table.sortable thead th { cursor: pointer; background: #f4f4f4; }\n"
         "th[aria-sort=ascending]::after { content: ' \\25B2'; }\n"
         "th[aria-sort=descending]::after { content: ' \\25BC'; }\n"
         "table.chart td.bar { width: 24em; border: none; }\n"
         "div.bar { height: 1.1em; min-width: 1px; }\n"
         "</style>\n</head>\n<body>\n";
  // Counts only the reports that could be read; the others are counted under their own heading at
  // the end.
  out << "<h1>Brevark: <span id=\"pcs-reported\">" << fleet.reports.size() << "</span> "
      << t.reported << "</h1>\n"
      << "<p>" << t.made << ": <span id=\"made-at\">" << HtmlText(origin.made_at)
      << "</span> (UTC), <span id=\"folder\">" << HtmlText(origin.folder) << "</span></p>\n";
  // Without a day given, nothing can be stale, and a zero here would mislead.
  if (summary.since) {
    out << "<p><span id=\"pcs-stale\">" << summary.stale.size() << "</span> " << t.stale
        << HtmlText(*summary.since) << "</p>\n";
  }
  out << "<h2>" << t.by_state << "</h2>\n<table class=\"chart\">\n";
  // At least 1, so that the division below holds for a fleet without reports.
  const std::size_t total = std::max<std::size_t>(fleet.reports.size(), 1);
  // The index pairs each state with its colour, so kColours needs an entry for every one of
  // kStates, in the same order.
  for (std::size_t i = 0; i < std::size(kStates); ++i) {
    const std::string state(kStates[i]);
    // at() throws for a state that is not in the map, so the summary has to hold every state, with
    // zero where no PC is in it.
    const int count = summary.pcs_by_state.at(state);
    // The width is a whole percentage, rounded down: 3 of 40 PCs give 300 / 40 = 7%. One PC of 400
    // gives 0%, and the style's min-width still draws a line of one pixel.
    out << "<tr data-state=\"" << state << "\"><th>" << state << "</th><td class=\"count\">"
        << count
        << "</td><td class=\"bar\"><div class=\"bar\" style=\"width: " << (count * 100 / total)
        << "%; background: " << kColours[i] << "\"></div></td></tr>\n";
  }
  out << "</table>\n<h2>" << t.need_someone
      << "</h2>\n<table id=\"need-someone\" class=\"sortable\">\n<thead><tr><th>" << t.state
      << "</th><th>" << t.product << "</th><th>" << t.outcome << "</th><th>" << t.count
      << "</th><th>" << t.pcs << "</th></tr></thead>\n<tbody>\n";
  // The texts are passed on because the reason of a run that could not start is introduced in the
  // page's language.
  for (const auto& [key, names] : PcsByOutcome(fleet, t)) {
    const auto& [state, product, outcome] = key;
    std::string joined;
    // Each name is escaped on its own and the result is written below as it is; escaping joined
    // again would spoil it.
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + HtmlText(name);
    out << "<tr data-outcome-state=\"" << HtmlText(state) << "\"><td>" << HtmlText(state)
        << "</td><td>" << HtmlText(product) << "</td><td>" << HtmlText(outcome)
        << "</td><td class=\"count\">" << names.size() << "</td><td>" << joined << "</td></tr>\n";
  }
  out << "</tbody>\n</table>\n<h2>" << t.products_by_state << "</h2>\n";
  // The state names are the same in both languages; only the heads are translated.
  CountTable(out, "products-by-state", t.state, t.products, summary.products_by_state);
  out << "<h2>" << t.drivers_after << "</h2>\n";
  CountTable(out, "drivers-after", t.driver, t.products, summary.drivers_after);
  // The empty value stands for every state: the script skips the test on the state when it is
  // chosen.
  out << "<h2>" << t.every_pc << "</h2>\n<p><select id=\"filter-state\"><option value=\"\">"
      << t.all_states << "</option>";
  // The values have to be the states exactly as PcRowsData writes them, since the script compares
  // the two for equality and also sets this list from the page's address.
  for (const std::string_view state : kStates)
    out << "<option value=\"" << state << "\">" << state << "</option>";
  // The two counts and the table's body are left empty for the script to fill, and noscript says
  // so where it cannot run. The data element has the type application/json, so the browser keeps
  // it as text and does not run it, and the policy's hash does not have to cover it.
  out << "</select> <input id=\"filter-text\" type=\"search\" placeholder=\"" << t.search << "\"> "
      << t.shown << ": <span id=\"pcs-shown\"></span>, " << t.drawn
      << ": <span id=\"pcs-drawn\"></span></p>\n<noscript><p>" << t.no_script
      << "</p></noscript>\n<table id=\"pcs\" class=\"sortable\">\n<thead><tr><th>PC</th><th>"
      << t.state << "</th><th>" << t.time << "</th><th>" << t.windows << "</th><th>" << t.product
      << "</th><th>" << t.before << "</th><th>" << t.after << "</th><th>" << t.product_state
      << "</th><th>" << t.outcome
      << "</th></tr></thead>\n<tbody>\n</tbody>\n</table>\n<p><button id=\"pcs-more\" "
         "type=\"button\">"
      << t.more << "</button></p>\n<script type=\"application/json\" id=\"pcs-data\">"
      << PcRowsData(fleet, summary, t) << "</script>\n<h2>" << t.bad
      << ": <span id=\"bad-reports\">" << fleet.bad.size()
      << "</span></h2>\n<table id=\"bad\" class=\"sortable\">\n<thead><tr><th>" << t.file
      << "</th><th>" << t.why << "</th></tr></thead>\n<tbody>\n";
  // File names and reasons come from whatever lies in the folder, so both are escaped.
  for (const BadReport& bad : fleet.bad) {
    out << "<tr><td>" << HtmlText(bad.file) << "</td><td>" << HtmlText(bad.why) << "</td></tr>\n";
  }
  // Nothing may be put between the script tags and kScript, not even a line end: the browser
  // hashes everything between them and compares that with kScriptHash.
  out << "</tbody>\n</table>\n<script>" << kScript << "</script>\n</body>\n</html>\n";
}

}  // namespace brevark::fleet
