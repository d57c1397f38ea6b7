// What an unattended run did, product by product, and the exit code that sums it up.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/run_report.h"

namespace brevark::tools {

// Exit codes of brevark-run.
inline constexpr int kRunDone = 0;           // nothing affected, or every product treated
inline constexpr int kRunStillAffected = 1;  // a product is still affected
inline constexpr int kRunSignInSkipped = 2;  // still affected only for want of credentials
inline constexpr int kRunCouldNotStart = 3;  // the log, the product list or the credentials
// A product's code (not an exit code): its database refused the credentials given; the run
// exits with kRunSignInSkipped for it, as it needs someone with the right sign-in.
inline constexpr int kRunSignInRefused = 4;

struct ProductOutcome {
  std::u16string name;
  std::u16string before;      // the driver the product used before the run
  std::u16string after;       // and after it
  std::u16string outcome;     // the product's last row text, or why it was not treated
  int code = kRunDone;        // kRunDone, kRunStillAffected, kRunSignInSkipped or kRunSignInRefused
  int level = 0;              // the product's library level, 0 to 4
  bool was_affected = false;  // affected when the run began
  bool tried = false;         // the run began to treat it
};

// The product's state for the machines that read the report: "not-affected", "treated",
// "needs-sign-in", "still-affected" (not tried: no --yes, or the run ended before it) or
// "failed" (tried, and no candidate worked or storing failed).
[[nodiscard]] std::string_view StateOf(const ProductOutcome& product);

// What makes a report stand on its own: the program, the PC and the time.
struct ReportOrigin {
  std::string program_version;  // "1.0.1.0"
  std::u16string computer_name;
  std::u16string user_name;
  std::u16string windows_version;  // "10.0.19045"; empty when unknown
  bool windows_64bit = false;
  std::string time;       // UTC, ISO 8601: "2026-12-17T07:12:00Z"
  std::u16string run_id;  // the start's id, as the log's section has it
  // The credentials file's sections that name no product of this PC, passed over.
  std::vector<std::u16string> credentials_unused;
};
[[nodiscard]] int ExitCodeOf(const std::vector<ProductOutcome>& products);

// What the run did, for a person or a management console: with --yes every product, else
// only those it would treat; then the summary line, always the last.
void WriteRunText(const std::vector<ProductOutcome>& products, bool yes, bool undoable,
                  int exit_code, const ReportOrigin& origin, std::ostream& out);
// One line of the verdict, the products by state, the PC's name and the run's id, under
// 2,048 characters: "brevark-run: PC01: compliant; not-affected 3, treated 1, failed 0,
// still-affected 0, needs-sign-in 0; run 20261217-161200-4f9c2a". Management consoles
// show only a script's last line.
[[nodiscard]] std::string SummaryLine(const std::vector<ProductOutcome>& products, bool yes,
                                      int exit_code, const ReportOrigin& origin);
[[nodiscard]] std::string CouldNotStartLine(const ReportOrigin& origin, std::u16string_view reason);
// changed: whether the run changed the PC (stored a setting, set the registry value or
// started an installer); undoable: whether every change of it has its copy and record, so
// that brevark-undo can put it back.
// The run's report (tools/common/run_report.h).
void WriteRunJson(const std::vector<ProductOutcome>& products, bool changed, bool undoable,
                  int exit_code, const ReportOrigin& origin, std::ostream& out,
                  JsonText form = JsonText::kUtf8);
// The report of a run that could not start (exit code 3): nothing changed, and why.
void WriteCouldNotStartJson(const std::string& reason, const ReportOrigin& origin,
                            std::ostream& out, JsonText form = JsonText::kUtf8);

}  // namespace brevark::tools
