#include "tools/run/run_result.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "text/codepage.h"

namespace brevark::tools {

std::string OneLine(std::u16string_view text) {
  std::u16string shown;
  for (const char16_t c : text) {
    if (c >= 0x20 && c != 0x7F) {
      shown.push_back(c);
      continue;
    }
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    shown += c == u'\t'   ? u"\\t"
             : c == u'\n' ? u"\\n"
             : c == u'\r' ? u"\\r"
                          : std::u16string{u'\\', u'x', kHex[c >> 4], kHex[c & 15]};
  }
  return text::ToUtf8(shown);
}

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

}  // namespace

void WriteRunText(const std::vector<ProductOutcome>& products, bool yes, bool undoable,
                  int exit_code, std::u16string_view computer_name, std::ostream& out) {
  std::vector<const ProductOutcome*> shown;
  for (const ProductOutcome& p : products) {
    if (yes || StateOf(p) != "not-affected") shown.push_back(&p);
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
  out << SummaryLine(products, yes, exit_code, computer_name) << '\n';
}

std::string SummaryLine(const std::vector<ProductOutcome>& products, bool yes, int exit_code,
                        std::u16string_view computer_name) {
  static constexpr std::string_view kStates[] = {"not-affected", "treated", "failed",
                                                 "still-affected", "needs-sign-in"};
  std::size_t counts[std::size(kStates)] = {};
  for (const ProductOutcome& p : products) {
    for (std::size_t i = 0; i < std::size(kStates); ++i)
      counts[i] += StateOf(p) == kStates[i] ? 1 : 0;
  }
  std::string verdict = exit_code == kRunSignInSkipped   ? "needs a sign-in"
                        : exit_code != kRunStillAffected ? "compliant"
                        : yes                            ? "still affected"
                                                         : "to treat (run with --yes)";
  std::string line = "brevark-run: " + Shortened(computer_name) + ": " + verdict + ";";
  for (std::size_t i = 0; i < std::size(kStates); ++i) {
    line += (i == 0 ? " " : ", ") + std::string(kStates[i]) + " " + std::to_string(counts[i]);
  }
  return line;
}

std::string CouldNotStartLine(std::u16string_view computer_name, std::u16string_view reason) {
  return "brevark-run: " + Shortened(computer_name) + ": could not start; " + Shortened(reason);
}

std::string_view StateOf(const ProductOutcome& product) {
  if (product.code == kRunSignInSkipped || product.code == kRunSignInRefused)
    return "needs-sign-in";
  if (product.code == kRunDone) return product.was_affected ? "treated" : "not-affected";
  return product.tried ? "failed" : "still-affected";
}

std::string UtcNow() {
  using namespace std::chrono;
  const auto now = floor<seconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day date(day);
  const hh_mm_ss<seconds> time(now - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

namespace {

nlohmann::json ReportOf(const ReportOrigin& origin, bool changed, int exit_code, bool undoable) {
  return {{"schema_version", kReportSchemaVersion},
          {"program", {{"name", "brevark-run"}, {"version", origin.program_version}}},
          {"pc",
           {{"computer_name", text::ToUtf8(origin.computer_name)},
            {"user_name", text::ToUtf8(origin.user_name)},
            {"windows_version", text::ToUtf8(origin.windows_version)},
            {"windows_bits", origin.windows_64bit ? 64 : 32}}},
          {"time", origin.time},
          {"changed", changed},
          {"exit", exit_code},
          {"undoable", undoable},
          {"products", nlohmann::json::array()}};
}

}  // namespace

void WriteRunJson(const std::vector<ProductOutcome>& products, bool changed, bool undoable,
                  int exit_code, const ReportOrigin& origin, std::ostream& out) {
  nlohmann::json report = ReportOf(origin, changed, exit_code, undoable);
  for (const ProductOutcome& p : products) {
    report["products"].push_back({{"name", text::ToUtf8(p.name)},
                                  {"level", p.level},
                                  {"before", text::ToUtf8(p.before)},
                                  {"after", text::ToUtf8(p.after)},
                                  {"state", StateOf(p)},
                                  {"outcome", text::ToUtf8(p.outcome)},
                                  {"code", p.code}});
  }
  out << report.dump(2) << '\n';
}

void WriteCouldNotStartJson(const std::string& reason, const ReportOrigin& origin,
                            std::ostream& out) {
  nlohmann::json report = ReportOf(origin, false, kRunCouldNotStart, true);
  report["reason"] = reason;
  out << report.dump(2) << '\n';
}

}  // namespace brevark::tools
