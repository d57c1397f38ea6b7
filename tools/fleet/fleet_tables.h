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

enum class PageLanguage { kJapanese, kEnglish };
// Where and when the page was made, and for whom.
struct PageOrigin {
  std::string made_at;  // UTC, ISO 8601
  std::string folder;   // the reports' folder, as given
  PageLanguage language = PageLanguage::kJapanese;
};

// One page that needs nothing from elsewhere (no file, no font; its policy forbids them, and
// runs its one inline script by its hash), in Japanese or English (the state keys, names and
// drivers as the reports have them): the counts as a bar chart, the PCs that need someone
// grouped by outcome, the products by state, the drivers after the run, every PC and
// product in a table that sorts and filters, and the bad reports. Every text from a report
// is escaped.
void WriteFleetHtml(const Fleet& fleet, const FleetSummary& summary, const PageOrigin& origin,
                    std::ostream& out);

// A CSV cell and an HTML text, as the writers above make them.
[[nodiscard]] std::string CsvCell(std::string_view text);
[[nodiscard]] std::string HtmlText(std::string_view text);

}  // namespace brevark::fleet
