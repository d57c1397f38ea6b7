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
#include "core/app/assessment.h"
#include "core/app/brevark_app.h"
#include "core/app/brevark_dlg.h"
#include "core/app/dialog_steps.h"
#include "core/connect/test_connection.h"
#include "core/products/fixed_text.h"
#include "core/products/library_level.h"
#include "core/settings/connect_setting.h"
#include "text/codepage.h"
#include "text/format.h"
#include "tools/common/report_folder.h"
#include "tools/common/report_host.h"
#include "tools/common/standard_options.h"
#include "tools/common/utf8_arguments.h"
#include "tools/run/console_window.h"
#include "tools/run/credentials_file.h"
#include "tools/run/result_output.h"
#include "tools/run/run_result.h"
#include "tools/run/run_texts.h"

namespace {

using namespace brevark;

constexpr std::string_view kUsage =
    "usage: brevark-run [--yes] [--json] [--progress] [--credentials FILE] [--report-to FOLDER]\n"
    "       brevark-run --help | --version\n"
    "  without --yes  says which products it would treat and changes nothing\n"
    "  --yes          treats the affected products as the window's run does\n"
    "  --json         the result as JSON: the run's report (README: \"The report of a run\")\n"
    "  --progress     progress on stderr also when stderr is not a terminal\n"
    "  --credentials  an INI file only its owner may read: [product name] User= Password=,\n"
    "                 for the products that sign in with their own accounts\n"
    "  --report-to    also writes the report as FOLDER/<computer name>.json, replacing this\n"
    "                 PC's earlier one (brevark-fleet FOLDER sums the reports up)\n"
    "The result goes to stdout, its last line a summary (the JSON alone with --json); stderr\n"
    "carries progress on a terminal (or with --progress), else only errors. Exit codes: 0\n"
    "nothing affected or all treated, 1 a product still affected, 2 skipped for want of a\n"
    "sign-in only, 3 could not start. On Linux BREVARK_MACHINE names the machine directory.\n";

struct Options {
  bool yes = false;
  bool json = false;
  bool progress = false;
  std::optional<std::string> credentials;
  std::optional<std::string> report_to;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--yes") {
      options.yes = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--progress") {
      options.progress = true;
    } else if (argument == "--credentials" && i + 1 < argc && !options.credentials) {
      options.credentials = argv[++i];
    } else if (argument == "--report-to" && i + 1 < argc && !options.report_to) {
      options.report_to = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

std::u16string DriverText(settings::RunContext& run, const products::tagProductsEx& product) {
  return std::u16string(
      settings::DriverName(app::GetEffectiveDriver(run, product)).value_or(u"(unknown)"));
}

tools::ReportOrigin OriginOf(platform::SystemFacts& system) {
  tools::ReportOrigin origin;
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
  brevark::tools::Utf8Arguments arguments(argc, argv);
  argc = arguments.count();
  argv = arguments.values();
  if (const auto answered = tools::AnswerHelpOrVersion(argc, argv, "brevark-run", kUsage))
    return *answered;
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << kUsage;
    return tools::kRunCouldNotStart;
  }
  const std::unique_ptr<tools::ReportHost> host = tools::MakeReportHost(
      {kBuildVersionMajor, kBuildVersionMinor, kBuildVersionBuild, kBuildVersionRevision});
  platform::Ports ports = host->ports();
  const tools::ReportOrigin origin = OriginOf(ports.system);
  log::CLogFile* open_log = nullptr;  // once the log is open
  std::FILE* result_output = stdout;
  const auto could_not_start = [&](const std::string& reason) {
    std::cerr << "brevark-run: could not start, nothing changed: " << reason << "\n";
    std::ostringstream json;
    tools::WriteCouldNotStartJson(reason, origin, json);
    if (options.report_to) PublishReport(*options.report_to, origin, json.str(), open_log);
    tools::WriteResult(
        result_output,
        options.json
            ? json.str()
            : tools::CouldNotStartLine(origin.computer_name, text::FromUtf8(reason)) + "\n");
    return tools::kRunCouldNotStart;
  };
  tools::SignIns sign_ins;
  if (options.credentials) {
    std::string error;
    auto read = tools::ReadCredentialsFile(tools::PathFromUtf8(*options.credentials), &error);
    if (!read) return could_not_start(error);
    sign_ins = std::move(*read);
  }

  const bool with_progress = options.progress || tools::StderrIsTerminal();
  std::ostream no_progress(nullptr);
  std::ostream& progress = with_progress ? std::cerr : no_progress;
  result_output = tools::TakeStdoutForResult(with_progress);
  if (result_output == nullptr) {
    result_output = stdout;
    return could_not_start(tools::Reason(tools::kStdoutNotKept));
  }
  app::CBrevarkApp brevark(ports);
  settings::RunContext& run = brevark.run();
  app::BrevarkSteps steps;
  tools::ConsoleWindow window(options.yes, sign_ins, progress);
  app::CBrevarkDlg dialog(brevark, window, steps);
  if (!dialog.OnInitDialog()) {
    return could_not_start(tools::Reason(brevark.m_log.path().empty() ? tools::kLogNotPrepared
                                                                      : tools::kProductsNotListed));
  }
  open_log = &brevark.m_log;
  for (const auto& [name, values] : sign_ins) {
    bool known = false;
    for (const auto& product : brevark.m_products) {
      known = known || products::FieldText(product.szDisplayName) == name;
    }
    if (!known) return could_not_start(tools::Reason(tools::kCredentialsUnknownProduct, {name}));
  }

  // A product that signs in with its own accounts and has no credentials stays out of the
  // run, untouched, so the others are still treated.
  std::vector<tools::ProductOutcome> skipped;
  std::vector<products::CProduct> skipped_products;
  std::vector<tools::ProductOutcome> results;
  std::vector<products::CProduct> treated;
  for (const products::CProduct& product : brevark.m_products) {
    const std::u16string name(products::FieldText(product.szDisplayName));
    const bool affected = app::IsAffected(run, product);
    const int level = static_cast<int>(
        products::GetConnectSettingSupport(ports.versions, run.library_levels, product));
    if (affected && connect::UsesCorvelSignIn(ports, product) && !sign_ins.contains(name)) {
      skipped.push_back({name, DriverText(run, product), DriverText(run, product),
                         std::u16string(tools::kNeedsSignInOutcome), tools::kRunSignInSkipped,
                         level, true});
      skipped_products.push_back(product);
      progress << text::ToUtf8(name) << ": skipped, it signs in with its own accounts\n";
    } else {
      treated.push_back(product);
      results.push_back(
          {name, DriverText(run, product), u"", u"", tools::kRunDone, level, affected});
    }
  }
  brevark.m_products = treated;

  if (options.yes && !brevark.TakeRunLock())
    return could_not_start(tools::Reason(tools::kAnotherRunWorking));
  // Under the lock, what each product uses is read again: an undo may have ended just before.
  for (std::size_t i = 0; i < brevark.m_products.size(); ++i) {
    results[i].before = DriverText(run, brevark.m_products[i]);
    results[i].was_affected = app::IsAffected(run, brevark.m_products[i]);
  }
  dialog.OnShowWindow(1);
  if (window.run_posted()) dialog.OnRunCountermeasure();
  // A refused sign-in ends the window's run, where the user is there to try again.
  // Unattended, that product is reported as refused and the run goes on with the others.
  while (options.yes && dialog.m_bLoginCancelled != 0) {
    const auto refused =
        std::find_if(brevark.m_products.begin(), brevark.m_products.end(), [&](const auto& p) {
          return window.refused().contains(std::u16string(products::FieldText(p.szDisplayName)));
        });
    if (refused == brevark.m_products.end()) break;
    const std::size_t i = static_cast<std::size_t>(refused - brevark.m_products.begin());
    skipped.push_back({results[i].name, results[i].before, u"",
                       std::u16string(tools::kSignInRefusedOutcome), tools::kRunSignInRefused,
                       results[i].level, true, true});
    skipped_products.push_back(*refused);
    brevark.m_products.erase(refused);
    results.erase(results.begin() + static_cast<std::ptrdiff_t>(i));
    dialog.m_bLoginCancelled = 0;
    dialog.OnRunCountermeasure();
  }
  for (std::size_t i = 0; i < brevark.m_products.size(); ++i) {
    const products::CProduct& product = brevark.m_products[i];
    results[i].after = DriverText(run, product);
    results[i].code = app::IsAffected(run, product) ? tools::kRunStillAffected : tools::kRunDone;
    const std::u16string row = i < window.rows().size() ? window.rows()[i].text : u"";
    results[i].tried = !row.empty();
    results[i].outcome = !row.empty()                         ? row
                         : results[i].code == tools::kRunDone ? u"対策済みです。"
                                                              : u"対策が必要です。";
  }
  // A skipped product may share its setting with a treated one, and so be cured by it.
  for (std::size_t i = 0; i < skipped.size(); ++i) {
    skipped[i].after = DriverText(run, skipped_products[i]);
    if (!app::IsAffected(run, skipped_products[i])) {
      skipped[i].code = tools::kRunDone;
      skipped[i].outcome = tools::kCuredWithAnotherOutcome;
    }
  }
  results.insert(results.end(), skipped.begin(), skipped.end());
  const int exit_code = tools::ExitCodeOf(results);
  std::ostringstream report;
  tools::WriteRunJson(results, brevark.record().pc_changed, !brevark.record().undo_record_lost,
                      exit_code, origin, report);
  if (options.report_to) PublishReport(*options.report_to, origin, report.str(), open_log);
  if (options.json) {
    tools::WriteResult(result_output, report.str());
  } else {
    std::ostringstream text;
    tools::WriteRunText(results, options.yes, !brevark.record().undo_record_lost, exit_code,
                        origin.computer_name, text);
    tools::WriteResult(result_output, text.str());
  }
  std::fclose(result_output);
  return exit_code;
}
