/*
 * Turns the fleet into a CSV table with one row per PC and product, and one row for a PC without
 * products. The PC's own cells are built once and repeated in each of its rows. Each cell, the
 * heads included, goes through CsvCell on its way out.
 */
#include <vector>

#include "tools/fleet/fleet_tables.h"

namespace brevark::fleet {

// A cell that begins like a formula gets an apostrophe in front, so that a spreadsheet shows it as
// text; this holds for a number such as -5 too. Quoting comes second and covers the apostrophe:
// =1+1,"x" becomes "'=1+1,""x""".
std::string CsvCell(std::string_view text) {
  std::string cell(text);
  if (!cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos) {
    cell.insert(cell.begin(), '\'');
  }
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void WriteFleetCsv(const Fleet& fleet, const FleetSummary& summary, std::ostream& out) {
  const auto row = [&](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) out << (i == 0 ? "" : ",") << CsvCell(cells[i]);
    out << "\r\n";
  };
  out << "\xEF\xBB\xBF";
  // Nine columns of the PC, seven of the product, then reason and run_id: the two kinds of row
  // below have to fill all 18 in this order.
  row({"computer_name", "user_name", "windows_version", "windows_bits", "time", "stale", "exit",
       "changed", "pc_state", "product", "level", "before", "after", "state", "code", "outcome",
       "reason", "run_id"});
  for (const PcReport& pc : fleet.reports) {
    const std::vector<std::string> head = {pc.computer_name,
                                           pc.user_name,
                                           pc.windows_version,
                                           std::to_string(pc.windows_bits),
                                           pc.time,
                                           summary.stale.contains(pc.computer_name) ? "yes" : "no",
                                           std::to_string(pc.exit),
                                           pc.changed ? "yes" : "no",
                                           std::string(PcState(pc))};
    // Seven empty cells stand for the product, so reason and run_id stay under their heads.
    if (pc.products.empty()) {
      std::vector<std::string> cells = head;
      cells.insert(cells.end(), {"", "", "", "", "", "", "", pc.reason, pc.run_id});
      row(cells);
    }
    for (const ProductReport& product : pc.products) {
      std::vector<std::string> cells = head;
      cells.insert(cells.end(), {product.name, std::to_string(product.level), product.before,
                                 product.after, product.state, std::to_string(product.code),
                                 product.outcome, pc.reason, pc.run_id});
      row(cells);
    }
  }
}

}  // namespace brevark::fleet
