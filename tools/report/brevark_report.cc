// brevark-report: prints what Brevark sees on the PC (on Linux the machine directory that
// BREVARK_MACHINE names), and changes nothing.
#include <iostream>
#include <string>
#include <string_view>

#include "build_version.h"
#include "core/app/brevark_app.h"
#include "text/codepage.h"
#include "tools/common/report_host.h"
#include "tools/common/standard_options.h"
#include "tools/common/standard_output.h"
#include "tools/common/utf8_arguments.h"
#include "tools/report/console_input.h"
#include "tools/report/report_connection.h"
#include "tools/report/report_environment.h"
#include "tools/report/report_products.h"
#include "tools/report/report_registry.h"
#include "tools/report/report_settings.h"
#include "tools/report/report_version.h"

namespace {

constexpr std::string_view kUsage =
    "usage: brevark-report                    the report a start writes to the log, and the "
    "assessment\n"
    "       brevark-report --json             the same as one JSON document\n"
    "       brevark-report --products         the products found and the entries dropped, with "
    "why\n"
    "       brevark-report --settings         the settings file, stored and widened, and its "
    "copies\n"
    "       brevark-report --drivers          the installed ODBC drivers, in the installer's "
    "order\n"
    "       brevark-report --test INDEX [DRIVER]  the test connection of product INDEX (from 0, "
    "as\n"
    "                                         --products lists them) through DRIVER or each "
    "candidate\n"
    "       brevark-report --file-version FILE  a program file's version numbers and ProductName\n"
    "       brevark-report --registry KEY     a registry key's values and subkeys (below HKLM)\n"
    "       brevark-report --help | -h | --version\n"
    "FILE is a Windows path (C:\\..., \\\\SRV\\share\\...). On Linux BREVARK_MACHINE names the\n"
    "machine directory, and FILE may also be a path on this host.\n";

}  // namespace

int main(int argc, char** argv) {
  const brevark::tools::StandardOutput standard_output;
  brevark::tools::Utf8Arguments arguments(argc, argv);
  argc = arguments.count();
  argv = arguments.values();
  using namespace brevark;
  if (const auto answered = tools::AnswerHelpOrVersion(argc, argv, "brevark-report", kUsage))
    return *answered;
  std::string_view command = argc >= 2 ? argv[1] : "";
  if (command == "--version") {
    std::cerr << "brevark-report: --version FILE is deprecated; use --file-version FILE\n";
    command = "--file-version";
  }
  const bool with_argument = command == "--file-version" || command == "--registry";
  const bool alone = command == "--products" || command == "--settings" || command == "--drivers" ||
                     command == "--json" || argc == 1;
  const bool test = command == "--test" && (argc == 3 || argc == 4);
  if ((with_argument && argc != 3) || (alone && argc > 2) || (!with_argument && !alone && !test)) {
    const std::string wrong = with_argument || alone || command == "--test"
                                  ? std::string(command) + " takes other arguments"
                                  : tools::NotTaken(command);
    return tools::UsageError("brevark-report", wrong, 2);
  }
  const std::unique_ptr<tools::ReportHost> host = tools::MakeReportHost(
      {kBuildVersionMajor, kBuildVersionMinor, kBuildVersionBuild, kBuildVersionRevision});
  platform::Ports ports = host->ports();
  app::CBrevarkApp brevark(ports);
  if (argc == 1) return tools::ReportEnvironment(brevark, std::cout);
  if (command == "--json") return tools::ReportEnvironmentJson(brevark, std::cout);
  if (command == "--products") return tools::ReportProducts(ports, std::cout);
  if (command == "--settings") return tools::ReportSettings(*host, std::cout);
  if (command == "--drivers") return tools::ReportDrivers(ports, std::cout);
  if (command == "--test") {
    const std::string driver = argc == 4 ? argv[3] : "";
    return tools::ReportTestConnection(brevark, argv[2], argc == 4 ? &driver : nullptr, std::cin,
                                       tools::InputIsTerminal(), std::cout);
  }
  if (command == "--file-version") {
    return tools::ReportVersion(ports.versions, host->FileArgument(argv[2]), std::cout);
  }
  return tools::ReportRegistry(ports.registry, text::FromUtf8(argv[2]), std::cout);
}
