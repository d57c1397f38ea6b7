// The fleet as a table for a spreadsheet (CSV) and as one page for a browser (HTML).
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "tools/fleet/fleet_summary.h"

namespace brevark::fleet {

// One row per PC and product (a PC without products has one row): UTF-8 with a byte-order
// mark and CR LF, as Excel opens Japanese text right. A cell that a spreadsheet would take
// for a formula (=, +, -, @ first) starts with an apostrophe, so no report runs one.
void WriteFleetCsv(const Fleet& fleet, const FleetSummary& summary, std::ostream& out);

// One page that needs nothing from elsewhere (no script, no file, no font; its policy
// forbids them): the counts as a bar chart, the PCs that need someone, every PC and product,
// and the bad reports. Every text from a report is escaped.
void WriteFleetHtml(const Fleet& fleet, const FleetSummary& summary, std::ostream& out);

// A CSV cell and an HTML text, as the writers above make them.
[[nodiscard]] std::string CsvCell(std::string_view text);
[[nodiscard]] std::string HtmlText(std::string_view text);

}  // namespace brevark::fleet
