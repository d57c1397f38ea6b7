// brevark-undo: puts back what Brevark's runs changed, as their records in the Backup
// folder say: each setting of Setting.ini that still holds the driver a run wrote gets the
// driver it had before, and InstalledVersion the value before a run set it, through the same
// elevated command. Every step goes to the log and into a record of its own; --dry-run
// prints the plan and changes nothing.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string_view>

#include "build_version.h"
#include "core/app/brevark_app.h"
#include "tools/common/report_host.h"
#include "tools/common/standard_options.h"
#include "tools/common/standard_output.h"
#include "tools/common/utf8_arguments.h"
#include "tools/run/console_window.h"
#include "tools/run/result_output.h"
#include "tools/undo/undo_plan.h"

int main(int argc, char** argv) {
  const brevark::tools::StandardOutput standard_output;
  brevark::tools::Utf8Arguments arguments(argc, argv);
  argc = arguments.count();
  argv = arguments.values();
  using namespace brevark;
  constexpr std::string_view kUsage =
      "usage: brevark-undo [--dry-run]\n"
      "       brevark-undo --help | -h | --version\n"
      "  puts back the settings and the Native Client version Brevark's runs changed;\n"
      "  --dry-run prints what it would put back. Exit codes: 0 done or nothing to do,\n"
      "  1 something was left (changed by someone else since) or failed, 3 could not\n"
      "  start (the log, a record that does not parse, a Backup folder others may\n"
      "  write, another run at work).\n"
      "  On Linux BREVARK_MACHINE names the machine directory.\n";
  if (const auto answered = tools::AnswerHelpOrVersion(argc, argv, "brevark-undo", kUsage))
    return *answered;
  const bool dry_run = argc == 2 && std::string_view(argv[1]) == "--dry-run";
  if (argc > 2 || (argc == 2 && !dry_run)) {
    return tools::UsageError("brevark-undo", tools::NotTaken(argv[dry_run ? 2 : 1]), 3);
  }
  const std::unique_ptr<tools::ReportHost> host = tools::MakeReportHost(
      {kBuildVersionMajor, kBuildVersionMinor, kBuildVersionBuild, kBuildVersionRevision});
  platform::Ports ports = host->ports();
  app::CBrevarkApp brevark(ports);
  const tools::SignIns no_sign_ins;
  tools::ConsoleWindow window(false, no_sign_ins, std::cerr);
  // What the elevated command prints goes to stderr: stdout is the plan's and the outcome's.
  std::FILE* output = tools::TakeStdoutForResult(true);
  if (output == nullptr) {
    std::cerr << "brevark-undo: cannot keep stdout for the result; nothing changed\n";
    return 3;
  }
  // A dry run changes nothing at all: not even the log's folder or its rights. An undo plans
  // only once it holds the run lock, so that no run changes what the plan was made from.
  if (!dry_run) {
    if (!brevark.m_log.Prepare(window)) {
      std::cerr << "brevark-undo: could not prepare the log; nothing changed\n";
      return 3;
    }
    if (!brevark.TakeRunLock()) {
      std::cerr << "brevark-undo: another Brevark run is working on this PC; nothing changed\n";
      return 3;
    }
  }
  std::string error;
  const auto plan = tools::MakeUndoPlan(*host, ports, &error);
  if (!plan) {
    std::cerr << "brevark-undo: " << error << "; nothing changed\n";
    return 3;
  }
  std::ostringstream said;
  tools::WriteUndoPlan(*plan, said);
  const auto say = [&] {
    tools::WriteText(output, said.str());
    said.str("");
  };
  say();
  if (dry_run) return 0;
  const int result = tools::CarryOutUndo(*plan, brevark.run(), window, said);
  say();
  return result;
}
