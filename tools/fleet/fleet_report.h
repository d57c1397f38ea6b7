// The reports that brevark-run --report-to leaves in one folder, one per PC, read back for
// the administrator. What is not a report (not JSON, cut short, another schema, too large,
// not a plain file, a second report of one PC) is named with why, and counted nowhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevark::fleet {

// The product states of a report, the most urgent first.
inline constexpr std::string_view kStates[] = {"failed", "needs-sign-in", "still-affected",
                                               "treated", "not-affected"};
inline constexpr int kReportSchemaVersion = 1;
// A report of a PC with a hundred products is some 50 KB.
inline constexpr std::uintmax_t kLargestReport = 1 << 20;

struct ProductReport {
  std::string name;
  int level = 0;
  std::string before;
  std::string after;
  std::string state;
  std::string outcome;
  int code = 0;
};

struct PcReport {
  std::string file;  // its name in the folder
  std::string computer_name;
  std::string user_name;
  std::string windows_version;
  int windows_bits = 0;
  std::string time;  // UTC, ISO 8601 to the second
  bool changed = false;
  int exit = 0;
  std::string reason;  // why the run could not start (exit 3), else empty
  std::vector<ProductReport> products;
};

struct BadReport {
  std::string file;
  std::string why;
};

struct Fleet {
  std::vector<PcReport> reports;  // by computer name
  std::vector<BadReport> bad;     // by file name
};

// The report in bytes, or nothing with why.
[[nodiscard]] std::optional<PcReport> ParseReport(std::string_view bytes, std::string* why);

// Every *.json of the folder; false with why when the folder itself cannot be read.
[[nodiscard]] bool ReadFleet(const std::filesystem::path& folder, Fleet* fleet, std::string* why);

// The PC's state: its most urgent product's, "failed" for a run that could not start,
// "not-affected" for a PC without products.
[[nodiscard]] std::string_view PcState(const PcReport& report);

// Whether text is a time of the reports' form (2026-12-17T07:12:00Z).
[[nodiscard]] bool IsReportTime(std::string_view text);

}  // namespace brevark::fleet
