#include "tools/fleet/fleet_report.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

#include "tools/fleet/report_files.h"

namespace brevark::fleet {
namespace {

using Json = nlohmann::json;

bool IsState(std::string_view state) {
  return std::find(std::begin(kStates), std::end(kStates), state) != std::end(kStates);
}

// The named member of the kind asked for, or nothing, naming it in missing.
const Json* Member(const Json& object, const char* name, Json::value_t kind, std::string* missing) {
  const auto found = object.find(name);
  const bool fits = found != object.end() &&
                    (found->type() == kind || (kind == Json::value_t::number_integer &&
                                               found->type() == Json::value_t::number_unsigned));
  if (!fits) {
    if (missing->empty()) *missing = name;
    return nullptr;
  }
  return &*found;
}

std::string Text(const Json& object, const char* name, std::string* missing) {
  const Json* value = Member(object, name, Json::value_t::string, missing);
  return value != nullptr ? value->get<std::string>() : std::string();
}

int Number(const Json& object, const char* name, std::string* missing) {
  const Json* value = Member(object, name, Json::value_t::number_integer, missing);
  return value != nullptr && value->is_number_integer() ? value->get<int>() : 0;
}

bool Flag(const Json& object, const char* name, std::string* missing) {
  const Json* value = Member(object, name, Json::value_t::boolean, missing);
  return value != nullptr && value->get<bool>();
}

}  // namespace

bool IsReportTime(std::string_view text) {
  static constexpr std::string_view kForm = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != kForm.size()) return false;
  for (std::size_t i = 0; i < kForm.size(); ++i) {
    if (kForm[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != kForm[i]) return false;
  }
  return true;
}

namespace {

// How deep arrays and objects nest, outside strings: a report nests three deep, and the
// parser and the parsed value recurse once per level.
std::size_t NestingDepth(std::string_view bytes) {
  std::size_t depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : bytes) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

constexpr std::size_t kDeepestReport = 8;

}  // namespace

std::optional<PcReport> ParseReport(std::string_view bytes, std::string* why) {
  if (NestingDepth(bytes) > kDeepestReport) {
    *why = "nested deeper than a report of brevark-run (" + std::to_string(kDeepestReport) +
           " levels)";
    return std::nullopt;
  }
  const Json report = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (report.is_discarded()) {
    *why = "not JSON (or cut short)";
    return std::nullopt;
  }
  if (!report.is_object() || !report.contains("schema_version")) {
    *why = "not a report of brevark-run";
    return std::nullopt;
  }
  if (!report["schema_version"].is_number_integer() ||
      report["schema_version"].get<long long>() != kReportSchemaVersion) {
    *why = "schema version " + report["schema_version"].dump() + ", not " +
           std::to_string(kReportSchemaVersion);
    return std::nullopt;
  }
  std::string missing;
  PcReport pc;
  if (const Json* machine = Member(report, "pc", Json::value_t::object, &missing)) {
    pc.computer_name = Text(*machine, "computer_name", &missing);
    pc.user_name = Text(*machine, "user_name", &missing);
    pc.windows_version = Text(*machine, "windows_version", &missing);
    pc.windows_bits = Number(*machine, "windows_bits", &missing);
  }
  pc.time = Text(report, "time", &missing);
  pc.changed = Flag(report, "changed", &missing);
  pc.exit = Number(report, "exit", &missing);
  if (report.contains("reason")) pc.reason = Text(report, "reason", &missing);
  if (const Json* products = Member(report, "products", Json::value_t::array, &missing)) {
    for (const Json& entry : *products) {
      if (!entry.is_object()) {
        if (missing.empty()) missing = "products";
        break;
      }
      ProductReport product;
      product.name = Text(entry, "name", &missing);
      product.level = Number(entry, "level", &missing);
      product.before = Text(entry, "before", &missing);
      product.after = Text(entry, "after", &missing);
      product.state = Text(entry, "state", &missing);
      product.outcome = Text(entry, "outcome", &missing);
      product.code = Number(entry, "code", &missing);
      if (missing.empty() && !IsState(product.state)) missing = "state";
      pc.products.push_back(std::move(product));
    }
  }
  if (missing.empty() && pc.computer_name.empty()) missing = "computer_name";
  if (missing.empty() && !IsReportTime(pc.time)) missing = "time";
  if (!missing.empty()) {
    *why = "not a report of brevark-run (" + missing + " missing or wrong)";
    return std::nullopt;
  }
  return pc;
}

bool ReadFleet(const std::filesystem::path& folder, Fleet* fleet, std::string* why) {
  std::map<std::string, std::size_t> by_computer;  // into fleet->reports
  const bool read = ForEachReportFile(
      folder, kLargestReport,
      [&](ReportFile& file) {
        std::string reason = file.problem;
        std::optional<PcReport> report;
        if (reason.empty()) report = ParseReport(file.bytes, &reason);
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
  return "not-affected";
}

}  // namespace brevark::fleet
