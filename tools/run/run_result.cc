#include "tools/run/run_result.h"

#include "text/codepage.h"
#include "text/format.h"
#include "tools/run/run_texts.h"

namespace brevark::tools {

// A product still affected outranks one that needs a sign-in: codes 2 and 1 together give 1. A
// refused sign-in (4) comes out as 2, and an empty list gives 0.
int ExitCodeOf(const std::vector<ProductOutcome>& products) {
  bool still_affected = false;
  bool skipped = false;
  for (const ProductOutcome& p : products) {
    still_affected = still_affected || p.code == kRunStillAffected;
    skipped = skipped || p.code == kRunSignInSkipped || p.code == kRunSignInRefused;
  }
  if (still_affected) return kRunStillAffected;
  return skipped ? kRunSignInSkipped : kRunDone;
}

namespace {

// A name or reason on the summary line: on one line, and short enough that the line stays
// far below what a management console keeps of a script's last line (2,048 characters).
std::string Shortened(std::u16string_view text) {
  constexpr std::size_t kMaxBytes = 256;
  std::string shown = OneLine(text);
  if (shown.size() <= kMaxBytes) return shown;
  std::size_t cut = kMaxBytes;
  while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
    --cut;  // a whole letter
  return shown.substr(0, cut) + "...";
}

// The run's id closes the line, after what the consoles' scripts have always read.
std::string RunIdPart(const ReportOrigin& origin) {
  return origin.run_id.empty() ? "" : "; run " + OneLine(origin.run_id);
}

}  // namespace

void WriteRunText(const std::vector<ProductOutcome>& products, bool yes, bool undoable,
                  int exit_code, const ReportOrigin& origin, std::ostream& out) {
  std::vector<const ProductOutcome*> shown;
  for (const ProductOutcome& p : products) {
    if (yes || StateOf(p) != kStateNotAffected) shown.push_back(&p);
  }
  if (!shown.empty())
    out << (yes ? "treated:" : "would treat (run with --yes to treat them):") << '\n';
  for (const ProductOutcome* p : shown) {
    out << "  " << OneLine(p->name) << "\t" << OneLine(p->before) << " -> " << OneLine(p->after)
        << "\t" << OneLine(p->outcome) << "\t[" << p->code << "]\n";
  }
  if (!undoable) {
    out << "warning: a copy of Setting.ini or the record of a change could not be kept in the "
           "Backup folder"
           " (see the log): brevark-undo cannot put this run's changes back\n";
  }
  for (const std::u16string& section : origin.credentials_unused) {
    out << "warning: " << OneLine(text::Format(kCredentialsUnused, {section})) << '\n';
  }
  out << SummaryLine(products, yes, exit_code, origin) << '\n';
}

std::string SummaryLine(const std::vector<ProductOutcome>& products, bool yes, int exit_code,
                        const ReportOrigin& origin) {
  // The order the line has always had, which the consoles' scripts may read.
  static constexpr std::string_view kOrder[] = {kStateNotAffected, kStateTreated, kStateFailed,
                                                kStateStillAffected, kStateNeedsSignIn};
  std::size_t counts[std::size(kOrder)] = {};
  for (const ProductOutcome& p : products) {
    for (std::size_t i = 0; i < std::size(kOrder); ++i)
      counts[i] += StateOf(p) == kOrder[i] ? 1 : 0;
  }
  std::string verdict = exit_code == kRunSignInSkipped   ? "needs a sign-in"
                        : exit_code != kRunStillAffected ? "compliant"
                        : yes                            ? "still affected"
                                                         : "to treat (run with --yes)";
  std::string line = "brevark-run: " + Shortened(origin.computer_name) + ": " + verdict + ";";
  for (std::size_t i = 0; i < std::size(kOrder); ++i) {
    line += (i == 0 ? " " : ", ") + std::string(kOrder[i]) + " " + std::to_string(counts[i]);
  }
  return line + RunIdPart(origin);
}

std::string CouldNotStartLine(const ReportOrigin& origin, std::u16string_view reason) {
  return "brevark-run: " + Shortened(origin.computer_name) + ": could not start; " +
         Shortened(reason) + RunIdPart(origin);
}

std::string_view StateOf(const ProductOutcome& product) {
  if (product.code == kRunSignInSkipped || product.code == kRunSignInRefused)
    return kStateNeedsSignIn;
  if (product.code == kRunDone) return product.was_affected ? kStateTreated : kStateNotAffected;
  return product.tried ? kStateFailed : kStateStillAffected;
}

namespace {

RunReport ReportOf(const ReportOrigin& origin, bool changed, int exit_code, bool undoable) {
  RunReport report;
  report.program_version = origin.program_version;
  report.computer_name = text::ToUtf8(origin.computer_name);
  report.user_name = text::ToUtf8(origin.user_name);
  report.windows_version = text::ToUtf8(origin.windows_version);
  report.windows_bits = origin.windows_64bit ? 64 : 32;
  report.time = origin.time;
  report.run_id = text::ToUtf8(origin.run_id);
  for (const std::u16string& section : origin.credentials_unused)
    report.credentials_unused.push_back(text::ToUtf8(section));
  report.changed = changed;
  report.exit = exit_code;
  report.undoable = undoable;
  return report;
}

}  // namespace

void WriteRunJson(const std::vector<ProductOutcome>& products, bool changed, bool undoable,
                  int exit_code, const ReportOrigin& origin, std::ostream& out, JsonText form) {
  RunReport report = ReportOf(origin, changed, exit_code, undoable);
  for (const ProductOutcome& p : products) {
    report.products.push_back({text::ToUtf8(p.name), p.level, text::ToUtf8(p.before),
                               text::ToUtf8(p.after), std::string(StateOf(p)),
                               text::ToUtf8(p.outcome), p.code});
  }
  out << RunReportJson(report, form);
}

void WriteCouldNotStartJson(const std::string& reason, const ReportOrigin& origin,
                            std::ostream& out, JsonText form) {
  RunReport report = ReportOf(origin, false, kRunCouldNotStart, true);
  report.reason = reason;
  out << RunReportJson(report, form);
}

}  // namespace brevark::tools
