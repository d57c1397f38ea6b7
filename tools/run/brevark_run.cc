// brevark-run: the countermeasure run without a window, for a deployment tool. It starts as
// the program does (the log, the products, the settings, the report in the log), assesses,
// and with --yes treats the affected products exactly as the window's run does.
#include <algorithm>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "build_version.h"
#include "core/app/brevark_app.h"
#include "core/app/brevark_dlg.h"
#include "core/app/dialog_steps.h"
#include "core/products/fixed_text.h"
#include "text/codepage.h"
#include "tools/common/report_folder.h"
#include "tools/common/report_host.h"
#include "tools/common/standard_options.h"
#include "tools/common/standard_output.h"
#include "tools/common/utf8_arguments.h"
#include "tools/run/console_window.h"
#include "tools/run/credentials_file.h"
#include "tools/run/result_output.h"
#include "tools/run/run_result.h"
#include "tools/run/run_texts.h"
#include "tools/run/unattended_run.h"

namespace {

using namespace brevark;

constexpr std::string_view kUsage =
    "usage: brevark-run [--yes] [--json] [--progress] [--credentials FILE] [--report-to FOLDER]\n"
    "       brevark-run --help | -h | --version\n"
    "  without --yes  says which products it would treat and changes nothing\n"
    "  --yes, -y      treats the affected products as the window's run does\n"
    "  --json         the result as JSON: the run's report (README: \"The report of a run\")\n"
    "  --progress     progress on stderr also when stderr is not a terminal\n"
    "  --credentials  an INI file only its owner may read: [product name] User= Password=,\n"
    "                 for the products that sign in with their own accounts; sections for\n"
    "                 products this PC lacks are passed over (one file serves a fleet)\n"
    "  --report-to    also writes the report as FOLDER/<computer name>.json, replacing this\n"
    "                 PC's earlier one (brevark-fleet FOLDER sums the reports up)\n"
    "The result goes to stdout, its last line a summary (the JSON alone with --json); stderr\n"
    "carries progress on a terminal (or with --progress), else only errors. Exit codes: 0\n"
    "nothing affected or all treated, 1 a product still affected, 2 skipped for want of a\n"
    "sign-in only, 3 could not start. On Linux BREVARK_MACHINE names the machine directory.\n";

// An empty optional means the option was not given. A name given as an empty string is still a
// value, so an empty credentials name reaches ReadCredentialsFile, which refuses it.
struct Options {
  bool yes = false;
  bool json = false;
  bool progress = false;
  std::optional<std::string> credentials;
  std::optional<std::string> report_to;
};

// The options, or what is wrong with them in one line.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* wrong) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--yes" || argument == "-y") {
      options.yes = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--progress") {
      options.progress = true;
    } else if (argument == "--credentials") {
      *wrong = tools::TakeValue(argc, argv, i, options.credentials);
    } else if (argument == "--report-to") {
      *wrong = tools::TakeValue(argc, argv, i, options.report_to);
    } else {
      *wrong = tools::NotTaken(argument);
    }
    if (!wrong->empty()) return std::nullopt;
  }
  return options;
}

// The credentials file's sections that name no product of this PC.
std::vector<std::u16string> UnusedSections(const tools::CredentialsFile& credentials,
                                           const std::vector<products::CProduct>& products) {
  std::vector<std::u16string> unused;
  for (const std::u16string& name : credentials.sections) {
    if (std::none_of(products.begin(), products.end(), [&](const products::CProduct& product) {
          return products::FieldText(product.szDisplayName) == name;
        })) {
      unused.push_back(name);
    }
  }
  return unused;
}

tools::ReportOrigin OriginOf(platform::SystemFacts& system, const app::RunStart& start) {
  tools::ReportOrigin origin;
  origin.run_id = start.id;
  origin.program_version = tools::ProgramVersion();
  if (!system.ComputerName(256, &origin.computer_name)) origin.computer_name.clear();
  if (!system.UserName(260, &origin.user_name)) origin.user_name.clear();
  origin.windows_version = system.WindowsVersion();
  origin.windows_64bit = system.Is64BitWindows();
  origin.time = tools::UtcNow();
  return origin;
}

// The report also goes to the folder that gathers the PCs' reports; a folder that cannot
// take it is said on stderr and in the log (once it is open), and changes nothing of the run.
void PublishReport(const std::string& folder, const tools::ReportOrigin& origin,
                   const std::string& report, log::CLogFile* log) {
  std::string error = "the computer name cannot name a file";
  const std::optional<std::u16string> name = tools::ReportFileName(origin.computer_name);
  if (name && tools::ReplaceReportFile(tools::PathFromUtf8(folder), *name, report, &error)) {
    if (log != nullptr)
      log->WriteLine(text::Format(u"\tレポート出力[%s]", {text::FromUtf8(folder)}));
    return;
  }
  std::cerr << "brevark-run: the report could not be written to " << folder << ": " << error
            << "\n";
  if (log != nullptr) {
    log->WriteLine(text::Format(u"\tレポート出力 失敗[%s][%s]",
                                {text::FromUtf8(folder), text::FromUtf8(error)}));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const brevark::tools::StandardOutput standard_output;
  brevark::tools::Utf8Arguments arguments(argc, argv);
  argc = arguments.count();
  argv = arguments.values();
  if (const auto answered = tools::AnswerHelpOrVersion(argc, argv, "brevark-run", kUsage))
    return *answered;
  const std::unique_ptr<tools::ReportHost> host = tools::MakeReportHost(
      {kBuildVersionMajor, kBuildVersionMinor, kBuildVersionBuild, kBuildVersionRevision});
  platform::Ports ports = host->ports();
  app::CBrevarkApp brevark(ports);
  tools::ReportOrigin origin = OriginOf(ports.system, brevark.start());
  std::string wrong;
  const std::optional<Options> parsed = ParseOptions(argc, argv, &wrong);
  if (!parsed) {
    // What a console shows is stdout's last line; stderr names the mistake.
    (void)tools::UsageError("brevark-run", wrong, tools::kRunCouldNotStart);
    tools::WriteText(stdout, tools::CouldNotStartLine(origin, text::FromUtf8(wrong)) + "\n");
    return tools::kRunCouldNotStart;
  }
  const Options& options = *parsed;
  log::CLogFile* open_log = nullptr;  // once the log is open
  std::FILE* result_output = stdout;
  const auto could_not_start = [&](const std::string& reason) {
    std::cerr << "brevark-run: could not start, nothing changed: " << reason << "\n";
    if (options.report_to) {
      std::ostringstream json;
      tools::WriteCouldNotStartJson(reason, origin, json);
      PublishReport(*options.report_to, origin, json.str(), open_log);
    }
    std::ostringstream result;
    if (options.json) {
      tools::WriteCouldNotStartJson(reason, origin, result, tools::JsonText::kAscii);
    } else {
      result << tools::CouldNotStartLine(origin, text::FromUtf8(reason)) << "\n";
    }
    tools::WriteText(result_output, result.str());
    return tools::kRunCouldNotStart;
  };
  tools::CredentialsFile credentials;
  if (options.credentials) {
    std::string error;
    auto read = tools::ReadCredentialsFile(tools::PathFromUtf8(*options.credentials), &error);
    if (!read) return could_not_start(error);
    credentials = std::move(*read);
  }

  const bool with_progress = options.progress || tools::StderrIsTerminal();
  std::ostream no_progress(nullptr);
  std::ostream& progress = with_progress ? std::cerr : no_progress;
  result_output = tools::TakeStdoutForResult(with_progress);
  if (result_output == nullptr) {
    result_output = stdout;
    return could_not_start(tools::Reason(tools::kStdoutNotKept));
  }
  app::BrevarkSteps steps;
  tools::ConsoleWindow window(options.yes, credentials.sign_ins, progress);
  app::CBrevarkDlg dialog(brevark, window, steps);
  if (!dialog.OnInitDialog()) {
    return could_not_start(tools::Reason(brevark.m_log.path().empty() ? tools::kLogNotPrepared
                                                                      : tools::kProductsNotListed));
  }
  open_log = &brevark.m_log;
  // A file for the whole fleet names products this PC lacks: a warning, not an error.
  origin.credentials_unused = UnusedSections(credentials, brevark.m_products);
  for (const std::u16string& section : origin.credentials_unused)
    brevark.m_log.WriteLine(text::Format(tools::kCredentialsUnused, {section}));

  const std::optional<std::vector<tools::ProductOutcome>> results =
      tools::RunUnattended(dialog, window, credentials, options.yes, progress);
  if (!results) return could_not_start(tools::Reason(tools::kAnotherRunWorking));
  const int exit_code = tools::ExitCodeOf(*results);
  const auto report = [&](tools::JsonText form) {
    std::ostringstream json;
    tools::WriteRunJson(*results, brevark.record().pc_changed, !brevark.record().undo_record_lost,
                        exit_code, origin, json, form);
    return json.str();
  };
  if (options.report_to)
    PublishReport(*options.report_to, origin, report(tools::JsonText::kUtf8), open_log);
  if (options.json) {
    tools::WriteText(result_output, report(tools::JsonText::kAscii));
  } else {
    std::ostringstream text;
    tools::WriteRunText(*results, options.yes, !brevark.record().undo_record_lost, exit_code,
                        origin, text);
    tools::WriteText(result_output, text.str());
  }
  std::fclose(result_output);
  return exit_code;
}
