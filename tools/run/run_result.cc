#include "tools/run/run_result.h"

#include <nlohmann/json.hpp>

#include "core/text/codepage.h"

namespace brevark::tools {

std::string OneLine(std::u16string_view text) {
  std::u16string shown;
  for (const char16_t c : text) {
    if (c >= 0x20 && c != 0x7F) {
      shown.push_back(c);
      continue;
    }
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    shown += c == u'\t' ? u"\\t" : c == u'\n' ? u"\\n" : c == u'\r' ? u"\\r"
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

void WriteRunText(const std::vector<ProductOutcome>& products, bool changed, bool undoable, std::ostream& out) {
  out << (changed ? "treated:" : "would treat (run with --yes to treat them):") << '\n';
  for (const ProductOutcome& p : products) {
    out << "  " << OneLine(p.name) << "\t" << OneLine(p.before) << " -> " << OneLine(p.after) << "\t"
        << OneLine(p.outcome) << "\t[" << p.code << "]\n";
  }
  if (!undoable) {
    out << "warning: a copy of Setting.ini or the record of a change could not be kept in the Backup folder"
           " (see the log): brevark-undo cannot put this run's changes back\n";
  }
}

void WriteRunJson(const std::vector<ProductOutcome>& products, bool changed, bool undoable, int exit_code,
                  std::ostream& out) {
  nlohmann::json list = nlohmann::json::array();
  for (const ProductOutcome& p : products) {
    list.push_back({{"name", text::ToUtf8(p.name)},
                    {"before", text::ToUtf8(p.before)},
                    {"after", text::ToUtf8(p.after)},
                    {"outcome", text::ToUtf8(p.outcome)},
                    {"code", p.code}});
  }
  out << nlohmann::json{{"changed", changed}, {"exit", exit_code}, {"products", list}, {"undoable", undoable}}.dump(2)
      << '\n';
}

void WriteCouldNotStartJson(const std::string& reason, std::ostream& out) {
  out << nlohmann::json{{"changed", false}, {"exit", kRunCouldNotStart}, {"reason", reason},
                        {"products", nlohmann::json::array()}, {"undoable", true}}
             .dump(2)
      << '\n';
}

}  // namespace brevark::tools
