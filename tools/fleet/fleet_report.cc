#include "tools/fleet/fleet_report.h"

#include <algorithm>
#include <map>
#include <optional>

#include "tools/fleet/report_files.h"

namespace brevark::fleet {

bool ReadFleet(const std::filesystem::path& folder, Fleet* fleet, std::string* why) {
  std::map<std::string, std::size_t> by_computer;  // into fleet->reports
  const bool read = ForEachReportFile(
      folder, tools::kLargestReport,
      [&](ReportFile& file) {
        std::string reason = file.problem;
        std::optional<PcReport> report;
        if (reason.empty()) {
          if (std::optional<tools::RunReport> parsed = tools::ParseRunReport(file.bytes, &reason))
            report = PcReport{std::move(*parsed), ""};
        }
        if (!report) {
          fleet->bad.push_back({file.name, reason});
          return;
        }
        report->file = file.name;
        const auto [at, added] = by_computer.emplace(report->computer_name, fleet->reports.size());
        if (added) {
          fleet->reports.push_back(std::move(*report));
          return;
        }
        // Two reports of one PC: the newer counts.
        PcReport& kept = fleet->reports[at->second];
        if (report->time > kept.time) std::swap(kept, *report);
        fleet->bad.push_back({report->file, "an older report of " + kept.computer_name +
                                                " (the newer is " + kept.file + ")"});
      },
      why);
  if (!read) return false;
  std::sort(fleet->reports.begin(), fleet->reports.end(),
            [](const PcReport& a, const PcReport& b) { return a.computer_name < b.computer_name; });
  std::sort(fleet->bad.begin(), fleet->bad.end(),
            [](const BadReport& a, const BadReport& b) { return a.file < b.file; });
  return true;
}

std::string_view PcState(const PcReport& report) {
  if (!report.reason.empty()) return kStates[0];
  for (const std::string_view state : kStates) {
    for (const ProductReport& product : report.products) {
      if (product.state == state) return state;
    }
  }
  return tools::kStateNotAffected;
}

}  // namespace brevark::fleet
