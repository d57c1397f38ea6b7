// brevark-fleet: the reports that brevark-run --report-to gathered in one folder, summed up
// for the administrator of many PCs: how many are done, which need someone, which failed
// and why, which have not reported for a while.
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/common/report_folder.h"
#include "tools/common/run_report.h"
#include "tools/common/standard_options.h"
#include "tools/common/standard_output.h"
#include "tools/common/utf8_arguments.h"
#include "tools/fleet/fleet_summary.h"
#include "tools/fleet/fleet_tables.h"

namespace {

using namespace brevark;

// AnswerHelpOrVersion prints this text unchanged, so it has to be kept in step with ParseOptions
// and with the exit codes that main returns.
constexpr std::string_view kUsage =
    "usage: brevark-fleet FOLDER [--since YYYY-MM-DD] [--csv FILE] [--html FILE] [--lang ja|en]\n"
    "                     [--json]\n"
    "       brevark-fleet --help | -h | --version\n"
    "  reads every <computer name>.json that brevark-run --report-to wrote into FOLDER and\n"
    "  prints the PCs by state, the products and drivers seen, the PCs that need someone and\n"
    "  the files that are not reports (those are not counted)\n"
    "  --since  PCs whose last report is older than that day (UTC) are marked stale\n"
    "  --csv    one row per PC and product, UTF-8 with a byte-order mark and CR LF\n"
    "  --html   one page: the counts as a bar chart, the PCs that need someone by outcome, the\n"
    "           products by state, the drivers after the run and every PC, sortable and\n"
    "           filterable (page.html#state=failed opens it filtered)\n"
    "  --lang   the page's language: ja (the default) or en\n"
    "  --json   the summary as one JSON document on stdout instead of the text\n"
    "Exit codes: 0 no PC needs someone, 1 some PC does, 2 the folder holds no report, the\n"
    "folder or a file could not be read or written, or the command line is wrong.\n";

// A value stays unset until its option is seen. TakeValue relies on that to refuse an option given
// twice, and main relies on it to tell an output that was not asked for.
struct Options {
  std::optional<std::string> folder;
  std::optional<std::string> since;
  std::optional<std::string> csv;
  std::optional<std::string> html;
  std::optional<std::string> lang;
  bool json = false;
};

// The options, or what is wrong with them in one line.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* wrong) {
  // The caller passes wrong empty, since a text already in it would end the loop at once and count
  // as an error. The first mistake found is the one reported.
  Options options;
  for (int i = 1; i < argc && wrong->empty(); ++i) {
    const std::string argument = argv[i];
    // The options that take a value share one path: value points at the slot to fill, or is
    // nullptr for any other argument. TakeValue takes the next argument whatever it looks like and
    // moves i past it, so a file name may begin with a dash.
    std::optional<std::string>* value = argument == "--since"  ? &options.since
                                        : argument == "--csv"  ? &options.csv
                                        : argument == "--html" ? &options.html
                                        : argument == "--lang" ? &options.lang
                                                               : nullptr;
    if (value != nullptr) {
      *wrong = tools::TakeValue(argc, argv, i, *value);
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument.starts_with("-")) {
      *wrong = tools::NotTaken(argument);
    } else if (options.folder) {
      *wrong = "one folder only: " + argument;
    } else {
      options.folder = argument;
    }
  }
  // The checks of the whole line come after the loop, because the folder and the options may stand
  // in any order. Each is skipped once something is wrong, so an earlier message is not
  // overwritten.
  if (wrong->empty() && !options.folder) *wrong = "no folder given";
  if (wrong->empty() && options.since && !fleet::IsDay(*options.since))
    *wrong = "--since takes a day, YYYY-MM-DD: " + *options.since;
  if (wrong->empty() && options.lang && *options.lang != "ja" && *options.lang != "en")
    *wrong = "--lang takes ja or en: " + *options.lang;
  if (!wrong->empty()) return std::nullopt;
  return options;
}

// Written as a run's report is: a new temporary file beside it, renamed over the name, so a
// link someone put at the name in a shared folder is replaced, never written through.
template <typename Write>
bool WriteFile(const std::string& path, Write write) {
  // The whole text is made in memory before the disk is touched, as ReplaceReportFile takes the
  // content in one piece.
  std::ostringstream text;
  write(text);
  const std::filesystem::path file = tools::PathFromUtf8(path);
  // A bare name such as fleet.csv has an empty parent path; "." makes it the current folder.
  const std::filesystem::path folder =
      file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::string error;
  if (tools::ReplaceReportFile(folder, file.filename().u16string(), text.str(), &error))
    return true;
  std::cerr << "brevark-fleet: cannot write " << path << ": " << error << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Declared first so that it is destroyed last: on every return below, what std::cout still holds
  // is flushed.
  const brevark::tools::StandardOutput standard_output;
  // This object owns the strings that values() points into, so it has to outlive the parsing.
  tools::Utf8Arguments arguments(argc, argv);
  if (const auto answered = tools::AnswerHelpOrVersion(arguments.count(), arguments.values(),
                                                       "brevark-fleet", kUsage)) {
    return *answered;
  }
  std::string wrong;
  const std::optional<Options> parsed = ParseOptions(arguments.count(), arguments.values(), &wrong);
  if (!parsed) return tools::UsageError("brevark-fleet", wrong, 2);
  const Options& options = *parsed;
  fleet::Fleet reports;
  std::string why;
  if (!fleet::ReadFleet(tools::PathFromUtf8(*options.folder), &reports, &why)) {
    std::cerr << "brevark-fleet: " << *options.folder << ": " << why << "\n";
    return 2;
  }
  // Without --since the day is unset, and the page then leaves out its line on stale PCs.
  const fleet::FleetSummary summary = fleet::Summarize(reports, options.since);
  // The summary is printed before the check for an empty fleet, so a folder with nothing but
  // unreadable files still gets its summary on stdout, and then exit 2. No CSV or page is written
  // in that case.
  if (options.json) {
    fleet::WriteFleetJson(reports, summary, std::cout);
  } else {
    fleet::WriteFleetText(reports, summary, std::cout);
  }
  // An empty or mistaken folder is no fleet of compliant PCs.
  if (reports.reports.empty()) {
    std::cerr << "brevark-fleet: " << *options.folder << " holds no report of brevark-run\n";
    return 2;
  }
  // WriteFile stands left of && so that it runs whatever happened before: when the CSV fails, the
  // page is still written, and written stays false.
  bool written = true;
  if (options.csv) {
    written = WriteFile(*options.csv,
                        [&](std::ostream& out) { fleet::WriteFleetCsv(reports, summary, out); }) &&
              written;
  }
  if (options.html) {
    // An unset lang is unequal to "en", which makes Japanese the default; ParseOptions has already
    // refused anything but ja and en.
    const fleet::PageOrigin origin{
        tools::UtcNow(), *options.folder,
        options.lang == "en" ? fleet::PageLanguage::kEnglish : fleet::PageLanguage::kJapanese};
    written = WriteFile(*options.html,
                        [&](std::ostream& out) {
                          fleet::WriteFleetHtml(reports, summary, origin, out);
                        }) &&
              written;
  }
  // A failed write outranks the state of the PCs: exit 2 even when some PC needs someone.
  if (!written) return 2;
  // A state can be listed with a count of zero, so its presence alone does not mean that a PC is
  // in it.
  for (const auto& [state, count] : summary.pcs_by_state) {
    if (count > 0 && fleet::NeedsSomeone(state)) return 1;
  }
  return 0;
}
