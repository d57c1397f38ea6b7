// The report of one run of brevark-run: what it writes with --json and --report-to, and
// what brevark-fleet reads back, in one place. Every field is documented in README ("The
// report of a run").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevark::tools {

inline constexpr int kReportSchemaVersion = 1;

// The product states, the most urgent first.
inline constexpr std::string_view kStateFailed = "failed";
inline constexpr std::string_view kStateNeedsSignIn = "needs-sign-in";
inline constexpr std::string_view kStateStillAffected = "still-affected";
inline constexpr std::string_view kStateTreated = "treated";
inline constexpr std::string_view kStateNotAffected = "not-affected";
inline constexpr std::string_view kStates[] = {kStateFailed, kStateNeedsSignIn, kStateStillAffected,
                                               kStateTreated, kStateNotAffected};

// A report of a PC with a hundred products is some 50 KB.
inline constexpr std::uintmax_t kLargestReport = 1 << 20;

struct ProductReport {
  std::string name;
  int level = 0;
  std::string before;
  std::string after;
  std::string state;  // one of kStates
  std::string outcome;
  int code = 0;
  bool operator==(const ProductReport&) const = default;
};

// Texts in UTF-8.
struct RunReport {
  std::string program_version;  // "1.0.1.0"
  std::string run_id;           // the start's id, as its log section has it; empty in older reports
  std::string computer_name;
  std::string user_name;
  std::string windows_version;  // "10.0.19045"; empty when unknown
  int windows_bits = 32;
  std::string time;  // UTC, ISO 8601 to the second: "2026-12-17T07:12:00Z"
  bool changed = false;
  int exit = 0;
  bool undoable = true;
  std::string reason;  // why the run could not start (exit 3), else empty
  // Sections of the credentials file that name no product of this PC.
  std::vector<std::string> credentials_unused;
  std::vector<ProductReport> products;
  bool operator==(const RunReport&) const = default;
};

// How a JSON text holds what is not ASCII: as UTF-8 (a file), or escaped as \uXXXX, so that
// a reader decodes it alike whatever code page it takes standard output in.
enum class JsonText { kUtf8, kAscii };

// The report as brevark-run writes it: indented JSON and a line end.
[[nodiscard]] std::string RunReportJson(const RunReport& report, JsonText form = JsonText::kUtf8);

// The report in bytes, or nothing with why: not JSON, cut short, another schema, nested
// deeper than a report, or a field missing or of the wrong kind.
[[nodiscard]] std::optional<RunReport> ParseRunReport(std::string_view bytes, std::string* why);

// Whether text is a time of the reports' form (2026-12-17T07:12:00Z).
[[nodiscard]] bool IsReportTime(std::string_view text);

// The clock now, in UTC, in the reports' form.
[[nodiscard]] std::string UtcNow();

// text as UTF-8 on one line of a text output: control characters written as \t, \n, \r or
// \xHH, so a name holding one cannot break the line or its fields.
[[nodiscard]] std::string OneLine(std::u16string_view text);

}  // namespace brevark::tools
