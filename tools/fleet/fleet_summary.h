// What the administrator reads of a fleet's reports: PCs by state, products by state, the
// products and drivers seen, the PCs that need someone, the stale ones and the bad reports.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "tools/fleet/fleet_report.h"

namespace brevark::fleet {

struct FleetSummary {
  std::map<std::string, int> pcs_by_state;       // every state, 0 included
  std::map<std::string, int> products_by_state;  // every state, 0 included
  std::map<std::string, int> pcs_by_product;     // product name: PCs that have it
  std::map<std::string, int> drivers_after;      // driver after the run: products that use it
  std::set<std::string> stale;                   // computer names
  std::optional<std::string> since;              // the day a report must be from not to be stale
};

// since: a day (YYYY-MM-DD); PCs whose last report is older are stale.
[[nodiscard]] FleetSummary Summarize(const Fleet& fleet, const std::optional<std::string>& since);

// Whether the PC's state asks for someone to go there.
[[nodiscard]] bool NeedsSomeone(std::string_view state);

// The summary as text: counts, the products and drivers, the PCs that need someone (each
// product with its outcome), the stale PCs and the bad reports. Every text from a report is
// shown on one line, its control characters escaped.
void WriteFleetText(const Fleet& fleet, const FleetSummary& summary, std::ostream& out);

// The same as one JSON document for other tools, escaped to ASCII: the PCs reported, PCs and
// products by state, the outcomes of the products that need someone with their PCs'
// count, those PCs with their run's id, the stale PCs and the bad reports.
void WriteFleetJson(const Fleet& fleet, const FleetSummary& summary, std::ostream& out);

// Whether text is a day of the form YYYY-MM-DD.
[[nodiscard]] bool IsDay(std::string_view text);

}  // namespace brevark::fleet
