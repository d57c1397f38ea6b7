#include <algorithm>

#include "tools/fleet/fleet_tables.h"

namespace brevark::fleet {
namespace {

// The bar colours of the states, the most urgent first.
constexpr std::string_view kColours[] = {"#c0392b", "#d68910", "#b7950b", "#1e8449", "#7f8c8d"};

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

void WriteFleetHtml(const Fleet& fleet, const FleetSummary& summary, std::ostream& out) {
  out << "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
         "<title>Brevark: the fleet</title>\n<style>\n"
         "body { font-family: sans-serif; margin: 1.5em; color: #222; }\n"
         "table { border-collapse: collapse; margin-bottom: 1.5em; }\n"
         "th, td { border: 1px solid #ccc; padding: 0.25em 0.6em; text-align: left; vertical-align: top; }\n"
         "td.count { text-align: right; }\n"
         "table.chart td.bar { width: 24em; border: none; }\n"
         "div.bar { height: 1.1em; min-width: 1px; }\n"
         "</style>\n</head>\n<body>\n";
  out << "<h1>Brevark: <span id=\"pcs-reported\">" << fleet.reports.size() << "</span> PCs reported</h1>\n";
  if (summary.since) {
    out << "<p><span id=\"pcs-stale\">" << summary.stale.size() << "</span> stale: last report before "
        << HtmlText(*summary.since) << "</p>\n";
  }
  out << "<h2>PCs by state</h2>\n<table class=\"chart\">\n";
  const std::size_t total = std::max<std::size_t>(fleet.reports.size(), 1);
  for (std::size_t i = 0; i < std::size(kStates); ++i) {
    const std::string state(kStates[i]);
    const int count = summary.pcs_by_state.at(state);
    out << "<tr data-state=\"" << state << "\"><th>" << state << "</th><td class=\"count\">" << count
        << "</td><td class=\"bar\"><div class=\"bar\" style=\"width: " << (count * 100 / total)
        << "%; background: " << kColours[i] << "\"></div></td></tr>\n";
  }
  out << "</table>\n<h2>PCs that need someone</h2>\n<table id=\"need-someone\">\n"
         "<tr><th>PC</th><th>state</th><th>product</th><th>outcome</th></tr>\n";
  for (const PcReport& pc : fleet.reports) {
    if (!NeedsSomeone(PcState(pc))) continue;
    if (!pc.reason.empty()) {
      out << "<tr><td>" << HtmlText(pc.computer_name) << "</td><td>" << PcState(pc)
          << "</td><td></td><td>could not start: " << HtmlText(pc.reason) << "</td></tr>\n";
    }
    for (const ProductReport& product : pc.products) {
      if (!NeedsSomeone(product.state)) continue;
      out << "<tr><td>" << HtmlText(pc.computer_name) << "</td><td>" << HtmlText(product.state) << "</td><td>"
          << HtmlText(product.name) << "</td><td>" << HtmlText(product.outcome) << "</td></tr>\n";
    }
  }
  out << "</table>\n<h2>Every PC</h2>\n<table id=\"pcs\">\n"
         "<tr><th>PC</th><th>state</th><th>time (UTC)</th><th>Windows</th><th>product</th><th>before</th>"
         "<th>after</th><th>product state</th><th>outcome</th></tr>\n";
  for (const PcReport& pc : fleet.reports) {
    const std::string head = "<tr data-pc-state=\"" + std::string(PcState(pc)) + "\"><td>" +
                             HtmlText(pc.computer_name) + "</td><td>" + std::string(PcState(pc)) + "</td><td>" +
                             HtmlText(pc.time) + (summary.stale.contains(pc.computer_name) ? " (stale)" : "") +
                             "</td><td>" + HtmlText(pc.windows_version) + " (" + std::to_string(pc.windows_bits) +
                             "-bit)</td>";
    if (pc.products.empty()) {
      out << head << "<td colspan=\"5\">" << HtmlText(pc.reason.empty() ? "no products" : pc.reason)
          << "</td></tr>\n";
    }
    for (const ProductReport& product : pc.products) {
      out << head << "<td>" << HtmlText(product.name) << "</td><td>" << HtmlText(product.before) << "</td><td>"
          << HtmlText(product.after) << "</td><td>" << HtmlText(product.state) << "</td><td>"
          << HtmlText(product.outcome) << "</td></tr>\n";
    }
  }
  out << "</table>\n<h2>Bad reports (not counted): <span id=\"bad-reports\">" << fleet.bad.size()
      << "</span></h2>\n<table id=\"bad\">\n<tr><th>file</th><th>why</th></tr>\n";
  for (const BadReport& bad : fleet.bad) {
    out << "<tr><td>" << HtmlText(bad.file) << "</td><td>" << HtmlText(bad.why) << "</td></tr>\n";
  }
  out << "</table>\n</body>\n</html>\n";
}

}  // namespace brevark::fleet
