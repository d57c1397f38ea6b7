// brevark-report: prints what Brevark sees on the machine BREVARK_MACHINE names, and
// changes nothing.
#include <unistd.h>

#include <iostream>
#include <string>
#include <string_view>

#include "build_version.h"
#include "core/app/brevark_app.h"
#include "core/text/codepage.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/windows_path.h"
#include "tools/report/report_connection.h"
#include "tools/report/report_environment.h"
#include "tools/report/report_products.h"
#include "tools/report/report_registry.h"
#include "tools/report/report_settings.h"
#include "tools/report/report_version.h"

namespace {

constexpr std::string_view kUsage =
    "usage: brevark-report                    the report a start writes to the log, and the assessment\n"
    "       brevark-report --json             the same as one JSON document\n"
    "       brevark-report --products         the products found and the entries dropped, with why\n"
    "       brevark-report --settings         the settings file, stored and widened, and its copies\n"
    "       brevark-report --drivers          the installed ODBC drivers, in the installer's order\n"
    "       brevark-report --test INDEX [DRIVER]  the test connection of product INDEX (from 0, as\n"
    "                                         --products lists them) through DRIVER or each candidate\n"
    "       brevark-report --version FILE     a program file's version numbers and ProductName\n"
    "       brevark-report --registry KEY     a registry key's values and subkeys (below HKLM)\n"
    "BREVARK_MACHINE names the machine directory. FILE is a Windows path of the machine\n"
    "(C:\\..., \\\\SRV\\share\\...) or a path on this host.\n";

// A host path becomes its Windows path on the machine (below Z: outside of it).
std::u16string WindowsPathArgument(const brevark::platform::posix::Machine& machine,
                                   std::string_view argument) {
  std::u16string text = brevark::text::FromUtf8(argument);
  if (brevark::platform::posix::ParseWindowsPath(text)) return text;
  return machine.WindowsPathOf(std::filesystem::path(argument));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brevark;
  const std::string_view command = argc >= 2 ? argv[1] : "";
  const bool with_argument = command == "--version" || command == "--registry";
  const bool alone = command == "--products" || command == "--settings" || command == "--drivers" ||
                     command == "--json" || argc == 1;
  const bool test = command == "--test" && (argc == 3 || argc == 4);
  if ((with_argument && argc != 3) || (alone && argc > 2) || (!with_argument && !alone && !test)) {
    std::cerr << kUsage;
    return 2;
  }
  platform::posix::PosixPlatform platform(
      platform::posix::Machine::FromEnvironment(),
      {kBuildVersionMajor, kBuildVersionMinor, kBuildVersionBuild, kBuildVersionRevision});
  platform::Ports ports = platform.ports();
  app::CBrevarkApp brevark(ports);
  if (argc == 1) return tools::ReportEnvironment(ports, std::cout);
  if (command == "--json") return tools::ReportEnvironmentJson(ports, std::cout);
  if (command == "--products") return tools::ReportProducts(ports, std::cout);
  if (command == "--settings") return tools::ReportSettings(ports, platform.machine(), std::cout);
  if (command == "--drivers") return tools::ReportDrivers(ports, std::cout);
  if (command == "--test") {
    const std::string driver = argc == 4 ? argv[3] : "";
    return tools::ReportTestConnection(ports, argv[2], argc == 4 ? &driver : nullptr, std::cin,
                                       ::isatty(STDIN_FILENO) != 0, std::cout);
  }
  if (command == "--version") {
    return tools::ReportVersion(ports.versions, WindowsPathArgument(platform.machine(), argv[2]),
                                std::cout);
  }
  return tools::ReportRegistry(ports.registry, text::FromUtf8(argv[2]), std::cout);
}
