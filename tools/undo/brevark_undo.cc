// brevark-undo: puts back what Brevark's runs changed: the settings of Setting.ini that
// still hold what a run wrote get the fields of the copy kept before the first change, and
// InstalledVersion gets the value the registry repair saved, through the same elevated
// command. Every step goes to the log; --dry-run prints the plan and changes nothing.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string_view>

#include "build_version.h"
#include "core/app/brevark_app.h"
#include "tools/report/utf8_arguments.h"
#include "tools/report/report_host.h"
#include "tools/run/console_window.h"
#include "tools/run/result_output.h"
#include "tools/undo/undo_plan.h"

int main(int argc, char** argv) {
  brevark::tools::Utf8Arguments arguments(argc, argv);
  argc = arguments.count();
  argv = arguments.values();
  using namespace brevark;
  const bool dry_run = argc == 2 && std::string_view(argv[1]) == "--dry-run";
  if (argc > 2 || (argc == 2 && !dry_run)) {
    std::cerr << "usage: brevark-undo [--dry-run]\n"
                 "  puts back the settings and the Native Client version Brevark's runs changed;\n"
                 "  --dry-run prints what it would put back. Exit codes: 0 done or nothing to do,\n"
                 "  1 something was left (changed by someone else since) or failed, 3 could not\n"
                 "  start (the log, a copy that does not parse, another run at work). Without a\n"
                 "  copy in the Backup folder Setting.ini is left and the registry step still goes.\n"
                 "  On Linux BREVARK_MACHINE names the machine directory.\n";
    return 3;
  }
  const std::unique_ptr<tools::ReportHost> host = tools::MakeReportHost(
      {kBuildVersionMajor, kBuildVersionMinor, kBuildVersionBuild, kBuildVersionRevision});
  platform::Ports ports = host->ports();
  app::CBrevarkApp brevark(ports);
  const tools::SignIns no_sign_ins;
  tools::ConsoleWindow window(false, no_sign_ins, std::cerr);
  std::string error;
  const auto plan = tools::MakeUndoPlan(*host, ports, &error);
  if (!plan) {
    std::cerr << "brevark-undo: " << error << "; nothing changed\n";
    return 3;
  }
  // What the elevated command prints goes to stderr: stdout is the plan's and the outcome's.
  std::FILE* output = tools::TakeStdoutForResult();
  if (output == nullptr) {
    std::cerr << "brevark-undo: cannot keep stdout for the result; nothing changed\n";
    return 3;
  }
  std::ostringstream said;
  tools::WriteUndoPlan(*plan, said);
  const auto say = [&] {
    tools::WriteResult(output, said.str());
    said.str("");
  };
  say();
  // A dry run changes nothing at all: not even the log's folder or its rights.
  if (dry_run) return 0;
  if (!brevark.m_log.Prepare(window)) {
    std::cerr << "brevark-undo: could not prepare the log; nothing changed\n";
    return 3;
  }
  if (!brevark.TakeRunLock()) {
    std::cerr << "brevark-undo: another Brevark run is working on this PC; nothing changed\n";
    return 3;
  }
  const int result = tools::CarryOutUndo(*plan, ports, window, said);
  say();
  return result;
}
