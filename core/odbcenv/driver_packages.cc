#include "core/odbcenv/driver_packages.h"

#include <optional>

#include "core/common/messages.h"
#include "core/common/registry_values.h"
#include "core/common/shell_run.h"
#include "core/odbcenv/driver_inventory.h"
#include "text/format.h"

namespace brevark::odbcenv {
namespace {

using S = settings::CSQLConnectSetting;

// The members are views of string literals and own no text, so a package built from temporary
// strings would be left with dangling views. The x64 and x86 paths are relative to the filled-in
// folder, which is why each folder template ends with a backslash.
struct Package {
  std::u16string_view display_name;
  std::u16string_view folder;  // template with the program folder
  std::u16string_view x64;
  std::u16string_view x86;
  std::u16string_view log_before;
};

constexpr Package kOdbc17 = {u"Microsoft ODBC Driver 17 for SQL Server", u"%s\\ODBC\\ODBC17\\",
                             u"x64\\msodbcsql.msi", u"x86\\msodbcsql.msi",
                             u"\tインストール開始[Microsoft ODBC Driver 17 for SQL Server]"};
constexpr Package kVcRuntime = {u"Microsoft Visual C++ 2017 Redistributable",
                                u"%s\\ODBC\\VC2015-2019Runtime\\", u"x64\\VC_redist_x64.exe",
                                u"x86\\VC_redist_x86.exe",
                                u"\tインストール[Microsoft Visual C++ 2017 Redistributable]"};
constexpr Package kSnac10 = {u"SQL Server 2008 Native Client", u"%s\\SNAC\\100SP3\\",
                             u"x64\\sqlncli.msi", u"x86\\sqlncli.msi",
                             u"\tインストール開始[SQL Server 2008 Native Client]"};
constexpr Package kSnac = {u"SQL Server Native Client", u"%s\\SNAC\\90SP4\\", u"x64\\sqlncli.msi",
                           u"x86\\sqlncli.msi", u"\tインストール開始[SQL Server Native Client]"};

// The drive and folder of the program file (3 and 256 characters at most), ending with a
// backslash; nothing when the program's own path cannot be had or does not fit.
std::optional<std::u16string> ProgramFolder(platform::SystemFacts& system) {
  const std::u16string path = system.ProgramPath();
  if (path.empty() || path.size() > 260) return std::nullopt;
  return common::DriveAndFolder(path, 255);
}

std::u16string InstallerOf(platform::SystemFacts& system, const Package& package,
                           std::u16string_view program_folder) {
  return text::Format(package.folder, {program_folder}) +
         std::u16string(IsWow64(system) ? package.x64 : package.x86);
}

std::u16string FailureText(const Package& package) {
  return text::Format(u"[%s] のインストールが正常に終了していません。", {package.display_name});
}

}  // namespace

bool IsWow64(platform::SystemFacts& system) { return system.Is64BitWindows(); }

int GetVcRuntimeMajor(platform::Ports& ports, std::uint32_t& major) {
  platform::Registry& registry = ports.registry;
  const std::u16string_view key =
      IsWow64(ports.system) ? u"SOFTWARE\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x64"
                            : u"SOFTWARE\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x86";
  major = 0;
  platform::RegistryKey handle = 0;
  if (registry.OpenKey(key, &handle) != 0) return 0;
  const std::optional<std::uint32_t> installed = common::ReadNumber(registry, handle, u"Installed");
  const std::optional<std::uint32_t> stated = common::ReadNumber(registry, handle, u"Major");
  registry.CloseKey(handle);
  if (stated && *stated > 0) {
    major = *stated;
  } else if (installed && *installed != 0) {
    major = 14;
  }
  return 0;
}

bool IsVcRuntimeInstalled(platform::Ports& ports) {
  std::uint32_t major = 0;
  (void)GetVcRuntimeMajor(ports, major);
  return major > 0;
}

int InstallPackage(settings::RunContext& run, std::u16string_view display_name,
                   std::u16string_view installer, int row, common::MainWindow& window) {
  common::ShowMessage(window,
                      text::Format(u"[%s] のインストールを行います。\n"
                                   u"再起動が発生した場合、このツールを再度実行してください。",
                                   {display_name}));
  window.SetProductRowText(row, text::Format(u"[%s] のインストール中。", {display_name}));
  window.PumpMessages();
  const int started =
      common::ShellRun(run.ports.shell, window, u"open", installer, std::nullopt, true);
  if (started == 1) run.record.pc_changed = true;
  return started;
}

int InstallDriverPackage(settings::RunContext& run, int kind, int row, common::MainWindow& window) {
  platform::Ports& ports = run.ports;
  const std::optional<std::u16string> program_folder = ProgramFolder(ports.system);
  if (!program_folder) return 0;
  const Package* package = kind == S::ODBCDRIVER_ODBC17      ? &kOdbc17
                           : kind == S::ODBCDRIVER_SQLNCLI10 ? &kSnac10
                           : kind == S::ODBCDRIVER_SQLNCLI   ? &kSnac
                                                             : nullptr;
  int result = 1;
  if (package == nullptr) {
    window.SetProductRowText(row, u"");
  } else {
    if (kind == S::ODBCDRIVER_ODBC17) {
      std::uint32_t major = 0;
      (void)GetVcRuntimeMajor(ports, major);
      if (major == 0) {
        run.log.WriteLine(kVcRuntime.log_before);
        const int started =
            InstallPackage(run, kVcRuntime.display_name,
                           InstallerOf(ports.system, kVcRuntime, *program_folder), row, window);
        if (started == 0 || !IsVcRuntimeInstalled(ports)) {
          run.log.WriteLine(u"\tインストール 失敗");
          window.SetProductRowText(row, FailureText(kVcRuntime));
          window.PumpMessages();
          return 0;
        }
        run.log.WriteLine(u"\tインストール 成功");
      }
    }
    run.log.WriteLine(package->log_before);
    const int started =
        InstallPackage(run, package->display_name,
                       InstallerOf(ports.system, *package, *program_folder), row, window);
    if (started != 0 && IsDriverInstalled(ports.odbc, kind)) {
      run.log.WriteLine(u"\tインストール 成功");
      window.SetProductRowText(row, u"");
    } else {
      run.log.WriteLine(u"\tインストール 失敗");
      window.SetProductRowText(row, FailureText(*package));
      result = 0;
    }
  }
  window.PumpMessages();
  return result;
}

}  // namespace brevark::odbcenv
