#include "tools/run/run_result.h"

#include <nlohmann/json.hpp>

#include "core/text/codepage.h"

namespace brevark::tools {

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

void WriteRunText(const std::vector<ProductOutcome>& products, bool changed, std::ostream& out) {
  out << (changed ? "treated:" : "would treat (run with --yes to treat them):") << '\n';
  for (const ProductOutcome& p : products) {
    out << "  " << text::ToUtf8(p.name) << "\t" << text::ToUtf8(p.before) << " -> "
        << text::ToUtf8(p.after) << "\t" << text::ToUtf8(p.outcome) << "\t[" << p.code << "]\n";
  }
}

void WriteRunJson(const std::vector<ProductOutcome>& products, bool changed, int exit_code,
                  std::ostream& out) {
  nlohmann::json list = nlohmann::json::array();
  for (const ProductOutcome& p : products) {
    list.push_back({{"name", text::ToUtf8(p.name)},
                    {"before", text::ToUtf8(p.before)},
                    {"after", text::ToUtf8(p.after)},
                    {"outcome", text::ToUtf8(p.outcome)},
                    {"code", p.code}});
  }
  out << nlohmann::json{{"changed", changed}, {"exit", exit_code}, {"products", list}}.dump(2)
      << '\n';
}

void WriteCouldNotStartJson(const std::string& reason, std::ostream& out) {
  out << nlohmann::json{{"changed", false}, {"exit", kRunCouldNotStart}, {"reason", reason},
                        {"products", nlohmann::json::array()}}
             .dump(2)
      << '\n';
}

}  // namespace brevark::tools
