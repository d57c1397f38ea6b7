// The reports that brevark-run --report-to leaves in one folder, one per PC, read back for
// the administrator. What is not a report (not JSON, cut short, another schema, too large,
// not a plain file, a second report of one PC) is named with why, and counted nowhere.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/run_report.h"

namespace brevark::fleet {

using tools::IsReportTime;
using tools::kStates;
using tools::ProductReport;

// One PC's report, and its file's name in the folder.
struct PcReport : tools::RunReport {
  std::string file;
};

struct BadReport {
  std::string file;
  std::string why;
};

struct Fleet {
  std::vector<PcReport> reports;  // by computer name
  std::vector<BadReport> bad;     // by file name
};

// Every *.json of the folder; false with why when the folder itself cannot be read.
[[nodiscard]] bool ReadFleet(const std::filesystem::path& folder, Fleet* fleet, std::string* why);

// The PC's state: its most urgent product's, "failed" for a run that could not start,
// "not-affected" for a PC without products.
[[nodiscard]] std::string_view PcState(const PcReport& report);

}  // namespace brevark::fleet
