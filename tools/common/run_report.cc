#include "tools/common/run_report.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>

#include "text/codepage.h"

namespace brevark::tools {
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

std::string RunReportJson(const RunReport& report, JsonText form) {
  Json document = {{"schema_version", kReportSchemaVersion},
                   {"program", {{"name", "brevark-run"}, {"version", report.program_version}}},
                   {"run_id", report.run_id},
                   {"pc",
                    {{"computer_name", report.computer_name},
                     {"user_name", report.user_name},
                     {"windows_version", report.windows_version},
                     {"windows_bits", report.windows_bits}}},
                   {"time", report.time},
                   {"changed", report.changed},
                   {"exit", report.exit},
                   {"undoable", report.undoable},
                   {"products", Json::array()}};
  for (const ProductReport& p : report.products) {
    document["products"].push_back({{"name", p.name},
                                    {"level", p.level},
                                    {"before", p.before},
                                    {"after", p.after},
                                    {"state", p.state},
                                    {"outcome", p.outcome},
                                    {"code", p.code}});
  }
  if (!report.reason.empty()) document["reason"] = report.reason;
  if (!report.credentials_unused.empty())
    document["credentials_unused"] = report.credentials_unused;
  return document.dump(2, ' ', form == JsonText::kAscii) + '\n';
}

std::optional<RunReport> ParseRunReport(std::string_view bytes, std::string* why) {
  if (NestingDepth(bytes) > kDeepestReport) {
    *why = "nested deeper than a report of brevark-run (" + std::to_string(kDeepestReport) +
           " levels)";
    return std::nullopt;
  }
  const Json document = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (document.is_discarded()) {
    *why = "not JSON (or cut short)";
    return std::nullopt;
  }
  if (!document.is_object() || !document.contains("schema_version")) {
    *why = "not a report of brevark-run";
    return std::nullopt;
  }
  if (!document["schema_version"].is_number_integer() ||
      document["schema_version"].get<long long>() != kReportSchemaVersion) {
    *why = "schema version " + document["schema_version"].dump() + ", not " +
           std::to_string(kReportSchemaVersion);
    return std::nullopt;
  }
  std::string missing;
  RunReport report;
  if (const auto program = document.find("program");
      program != document.end() && program->is_object()) {
    if (program->contains("version")) report.program_version = Text(*program, "version", &missing);
  }
  if (document.contains("run_id")) report.run_id = Text(document, "run_id", &missing);
  if (const Json* machine = Member(document, "pc", Json::value_t::object, &missing)) {
    report.computer_name = Text(*machine, "computer_name", &missing);
    report.user_name = Text(*machine, "user_name", &missing);
    report.windows_version = Text(*machine, "windows_version", &missing);
    report.windows_bits = Number(*machine, "windows_bits", &missing);
  }
  report.time = Text(document, "time", &missing);
  report.changed = Flag(document, "changed", &missing);
  report.exit = Number(document, "exit", &missing);
  if (document.contains("undoable")) report.undoable = Flag(document, "undoable", &missing);
  if (document.contains("reason")) report.reason = Text(document, "reason", &missing);
  if (const auto unused = document.find("credentials_unused"); unused != document.end()) {
    if (!unused->is_array()) missing = "credentials_unused";
    for (const Json& name : unused->is_array() ? *unused : Json::array()) {
      if (!name.is_string()) {
        if (missing.empty()) missing = "credentials_unused";
        break;
      }
      report.credentials_unused.push_back(name.get<std::string>());
    }
  }
  if (const Json* products = Member(document, "products", Json::value_t::array, &missing)) {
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
      report.products.push_back(std::move(product));
    }
  }
  if (missing.empty() && report.computer_name.empty()) missing = "computer_name";
  if (missing.empty() && !IsReportTime(report.time)) missing = "time";
  if (!missing.empty()) {
    *why = "not a report of brevark-run (" + missing + " missing or wrong)";
    return std::nullopt;
  }
  return report;
}

bool IsReportTime(std::string_view text) {
  static constexpr std::string_view kForm = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != kForm.size()) return false;
  for (std::size_t i = 0; i < kForm.size(); ++i) {
    if (kForm[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != kForm[i]) return false;
  }
  return true;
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

}  // namespace brevark::tools
