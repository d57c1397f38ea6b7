#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "tools/fleet/fleet_tables.h"

namespace brevark::fleet {
namespace {

// The bar colours of the states, the most urgent first.
constexpr std::string_view kColours[] = {"#c0392b", "#d68910", "#b7950b", "#1e8449", "#7f8c8d"};

// Sorting by a click on a column's head, and the filter of the table of every PC (also
// from the address: page.html#state=failed&text=会計). The page's policy runs this script
// alone, by its hash; after a change, make the hash again:
//   printf %s "$SCRIPT" | openssl dgst -sha256 -binary | base64
constexpr std::string_view kScript = R"js((function () {
  function text(row, column) { var cell = row.cells[column]; return cell ? cell.textContent : ''; }
  Array.prototype.forEach.call(document.querySelectorAll('table.sortable'), function (table) {
    var body = table.tBodies[0], heads = table.tHead.rows[0].cells;
    Array.prototype.forEach.call(heads, function (head, column) {
      head.addEventListener('click', function () {
        var up = head.getAttribute('aria-sort') !== 'ascending';
        Array.prototype.forEach.call(heads, function (h) { h.removeAttribute('aria-sort'); });
        head.setAttribute('aria-sort', up ? 'ascending' : 'descending');
        var rows = Array.prototype.slice.call(body.rows);
        rows.sort(function (a, b) {
          var x = text(a, column), y = text(b, column), n = Number(x) - Number(y);
          var c = x !== '' && y !== '' && !isNaN(n) ? n : x.localeCompare(y, 'ja');
          return up ? c : -c;
        });
        var kept = document.createDocumentFragment();
        rows.forEach(function (row) { kept.appendChild(row); });
        body.appendChild(kept);
      });
    });
  });
  var state = document.getElementById('filter-state'), words = document.getElementById('filter-text');
  var pcs = document.getElementById('pcs').tBodies[0];
  function filter() {
    var s = state.value, w = words.value.toLowerCase(), shown = 0;
    Array.prototype.forEach.call(pcs.rows, function (row) {
      var show = (!s || row.getAttribute('data-pc-state') === s) &&
                 (!w || row.textContent.toLowerCase().indexOf(w) >= 0);
      row.hidden = !show;
      if (show) shown++;
    });
    document.getElementById('pcs-shown').textContent = shown;
  }
  var asked = /(?:^#|&)state=([a-z-]*)/.exec(location.hash);
  if (asked) state.value = asked[1];
  var typed = /(?:^#|&)text=([^&]*)/.exec(location.hash);
  if (typed) words.value = decodeURIComponent(typed[1]);
  state.addEventListener('change', filter);
  words.addEventListener('input', filter);
  filter();
})();)js";
constexpr std::string_view kScriptHash = "sha256-AvLSiHz3pAmkEyfHKLri1QB2HeXT2QozNInSK+CkhA0=";

struct PageTexts {
  std::string_view title, reported, made, stale, by_state, need_someone, outcome, state, product, count, pcs,
      products_by_state, drivers_after, driver, products, every_pc, shown, all_states, search, time, windows,
      before, after, product_state, no_products, could_not_start, bad, file, why;
};

constexpr PageTexts kJapanese = {
    "Brevark: 各 PC の対策状況", "台の PC から報告", "作成", "台は古い報告です。最後の報告が次の日より前: ",
    "状態別の PC", "対応が必要な PC（結果別）", "結果", "状態", "製品", "台数", "PC", "状態別の製品",
    "対策後のドライバー", "ドライバー", "製品数", "すべての PC", "表示中", "すべての状態", "検索",
    "時刻 (UTC)", "Windows", "対策前", "対策後", "製品の状態", "製品がありません", "起動できませんでした: ",
    "報告として読めないファイル（数えていません）", "ファイル", "理由"};
constexpr PageTexts kEnglish = {
    "Brevark: the fleet", "PCs reported", "Made", "stale: last report before ", "PCs by state",
    "PCs that need someone, by outcome", "outcome", "state", "product", "PCs", "PC", "Products by state",
    "Drivers after the run", "driver", "products", "Every PC", "shown", "every state", "search", "time (UTC)",
    "Windows", "before", "after", "product state", "no products", "could not start: ",
    "Bad reports (not counted)", "file", "why"};

// One row of the PCs that need someone: the PCs with the same state, product and outcome.
using OutcomeKey = std::tuple<std::string, std::string, std::string>;

std::map<OutcomeKey, std::vector<std::string>> PcsByOutcome(const Fleet& fleet, const PageTexts& texts) {
  std::map<OutcomeKey, std::vector<std::string>> groups;
  for (const PcReport& pc : fleet.reports) {
    if (!NeedsSomeone(PcState(pc))) continue;
    if (!pc.reason.empty()) {
      groups[{std::string(PcState(pc)), "", std::string(texts.could_not_start) + pc.reason}].push_back(pc.computer_name);
    }
    for (const ProductReport& product : pc.products) {
      if (NeedsSomeone(product.state)) groups[{product.state, product.name, product.outcome}].push_back(pc.computer_name);
    }
  }
  return groups;
}

void CountTable(std::ostream& out, std::string_view id, std::string_view key_head, std::string_view count_head,
                const std::map<std::string, int>& counts) {
  out << "<table id=\"" << id << "\" class=\"sortable\">\n<thead><tr><th>" << key_head << "</th><th>" << count_head
      << "</th></tr></thead>\n<tbody>\n";
  for (const auto& [key, count] : counts) {
    out << "<tr><td>" << HtmlText(key) << "</td><td class=\"count\">" << count << "</td></tr>\n";
  }
  out << "</tbody>\n</table>\n";
}

}  // namespace

std::string HtmlText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

void WriteFleetHtml(const Fleet& fleet, const FleetSummary& summary, const PageOrigin& origin, std::ostream& out) {
  const PageTexts& t = origin.language == PageLanguage::kEnglish ? kEnglish : kJapanese;
  out << "<!DOCTYPE html>\n<html lang=\"" << (origin.language == PageLanguage::kEnglish ? "en" : "ja")
      << "\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
         "script-src '"
      << kScriptHash << "'\">\n<title>" << t.title
      << "</title>\n<style>\n"
         "body { font-family: sans-serif; margin: 1.5em; color: #222; }\n"
         "table { border-collapse: collapse; margin-bottom: 1.5em; }\n"
         "th, td { border: 1px solid #ccc; padding: 0.25em 0.6em; text-align: left; vertical-align: top; }\n"
         "td.count { text-align: right; }\n"
         "td.name, td.time { white-space: nowrap; }\n"
         "table.sortable thead th { cursor: pointer; background: #f4f4f4; }\n"
         "th[aria-sort=ascending]::after { content: ' \\25B2'; }\n"
         "th[aria-sort=descending]::after { content: ' \\25BC'; }\n"
         "table.chart td.bar { width: 24em; border: none; }\n"
         "div.bar { height: 1.1em; min-width: 1px; }\n"
         "</style>\n</head>\n<body>\n";
  out << "<h1>Brevark: <span id=\"pcs-reported\">" << fleet.reports.size() << "</span> " << t.reported << "</h1>\n"
      << "<p>" << t.made << ": <span id=\"made-at\">" << HtmlText(origin.made_at) << "</span> (UTC), <span id=\"folder\">"
      << HtmlText(origin.folder) << "</span></p>\n";
  if (summary.since) {
    out << "<p><span id=\"pcs-stale\">" << summary.stale.size() << "</span> " << t.stale << HtmlText(*summary.since)
        << "</p>\n";
  }
  out << "<h2>" << t.by_state << "</h2>\n<table class=\"chart\">\n";
  const std::size_t total = std::max<std::size_t>(fleet.reports.size(), 1);
  for (std::size_t i = 0; i < std::size(kStates); ++i) {
    const std::string state(kStates[i]);
    const int count = summary.pcs_by_state.at(state);
    out << "<tr data-state=\"" << state << "\"><th>" << state << "</th><td class=\"count\">" << count
        << "</td><td class=\"bar\"><div class=\"bar\" style=\"width: " << (count * 100 / total)
        << "%; background: " << kColours[i] << "\"></div></td></tr>\n";
  }
  out << "</table>\n<h2>" << t.need_someone << "</h2>\n<table id=\"need-someone\" class=\"sortable\">\n<thead><tr><th>"
      << t.state << "</th><th>" << t.product << "</th><th>" << t.outcome << "</th><th>" << t.count << "</th><th>" << t.pcs
      << "</th></tr></thead>\n<tbody>\n";
  for (const auto& [key, names] : PcsByOutcome(fleet, t)) {
    const auto& [state, product, outcome] = key;
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + HtmlText(name);
    out << "<tr data-outcome-state=\"" << HtmlText(state) << "\"><td>" << HtmlText(state) << "</td><td>"
        << HtmlText(product) << "</td><td>" << HtmlText(outcome) << "</td><td class=\"count\">" << names.size()
        << "</td><td>" << joined << "</td></tr>\n";
  }
  out << "</tbody>\n</table>\n<h2>" << t.products_by_state << "</h2>\n";
  CountTable(out, "products-by-state", t.state, t.products, summary.products_by_state);
  out << "<h2>" << t.drivers_after << "</h2>\n";
  CountTable(out, "drivers-after", t.driver, t.products, summary.drivers_after);
  out << "<h2>" << t.every_pc << "</h2>\n<p><select id=\"filter-state\"><option value=\"\">" << t.all_states
      << "</option>";
  for (const std::string_view state : kStates) out << "<option value=\"" << state << "\">" << state << "</option>";
  out << "</select> <input id=\"filter-text\" type=\"search\" placeholder=\"" << t.search << "\"> " << t.shown
      << ": <span id=\"pcs-shown\"></span></p>\n<table id=\"pcs\" class=\"sortable\">\n<thead><tr><th>PC</th><th>"
      << t.state << "</th><th>" << t.time << "</th><th>" << t.windows << "</th><th>" << t.product << "</th><th>"
      << t.before << "</th><th>" << t.after << "</th><th>" << t.product_state << "</th><th>" << t.outcome
      << "</th></tr></thead>\n<tbody>\n";
  for (const PcReport& pc : fleet.reports) {
    const std::string head = "<tr data-pc-state=\"" + std::string(PcState(pc)) + "\"><td class=\"name\">" +
                             HtmlText(pc.computer_name) + "</td><td>" + std::string(PcState(pc)) +
                             "</td><td class=\"time\">" + HtmlText(pc.time) +
                             (summary.stale.contains(pc.computer_name) ? " (stale)" : "") + "</td><td>" +
                             HtmlText(pc.windows_version) + " (" + std::to_string(pc.windows_bits) + "-bit)</td>";
    if (pc.products.empty()) {
      out << head << "<td colspan=\"5\">"
          << (pc.reason.empty() ? std::string(t.no_products) : std::string(t.could_not_start) + HtmlText(pc.reason))
          << "</td></tr>\n";
    }
    for (const ProductReport& product : pc.products) {
      out << head << "<td>" << HtmlText(product.name) << "</td><td>" << HtmlText(product.before) << "</td><td>"
          << HtmlText(product.after) << "</td><td>" << HtmlText(product.state) << "</td><td>"
          << HtmlText(product.outcome) << "</td></tr>\n";
    }
  }
  out << "</tbody>\n</table>\n<h2>" << t.bad << ": <span id=\"bad-reports\">" << fleet.bad.size()
      << "</span></h2>\n<table id=\"bad\" class=\"sortable\">\n<thead><tr><th>" << t.file << "</th><th>" << t.why
      << "</th></tr></thead>\n<tbody>\n";
  for (const BadReport& bad : fleet.bad) {
    out << "<tr><td>" << HtmlText(bad.file) << "</td><td>" << HtmlText(bad.why) << "</td></tr>\n";
  }
  out << "</tbody>\n</table>\n<script>" << kScript << "</script>\n</body>\n</html>\n";
}

}  // namespace brevark::fleet
