#include "core/odbcenv/snac_repair.h"

#include "core/common/registry_values.h"
#include "core/common/shell_run.h"
#include "core/settings/change_record.h"
#include "core/settings/settings_file.h"
#include "text/format.h"

namespace brevark::odbcenv {
namespace {

using S = settings::CSQLConnectSetting;

constexpr std::u16string_view kKey = u"SOFTWARE\\Microsoft\\SNAC";

// A value of at most 260 bytes; one that cannot be read counts as empty.
std::u16string ReadValue(platform::Registry& registry, platform::RegistryKey key,
                         std::u16string_view name) {
  return common::ReadText(registry, key, name, 260).value_or(u"");
}

bool IsPlainVersion(std::u16string_view text) {
  return text.find_first_not_of(u"0123456789.") == std::u16string_view::npos;
}

// The InstalledVersion that makes the products take the kind's driver; empty for none.
std::u16string_view SnacVersionOf(int kind) {
  return kind == S::ODBCDRIVER_SQLSERVER   ? u"0.0.0.0"
         : kind == S::ODBCDRIVER_SQLNCLI   ? u"9.0.0.0"
         : kind == S::ODBCDRIVER_SQLNCLI10 ? u"10.0.0.0"
                                           : u"";
}

// A program of the system folder by its full name, so that no cmd.exe or reg.exe beside
// the program or in the current folder runs elevated in its place. A 32-bit process on
// 64-bit Windows reaches System32 as SysWOW64, whose reg.exe writes the 32-bit view.
std::u16string SystemProgram(platform::SystemFacts& system, std::u16string_view name) {
  std::u16string windows = system.WindowsFolder();
  while (!windows.empty() && windows.back() == u'\\') windows.pop_back();
  if (windows.empty()) windows = u"C:\\Windows";
  return text::Format(u"%s\\System32\\%s", {windows, name});
}

// Whether the repair first keeps InstalledVersion in _InstalledVersion.
bool SavesTheOldValue(const SnacVersions& versions) {
  return !versions.installed.empty() && versions.saved.empty() &&
         IsPlainVersion(versions.installed);
}

}  // namespace

SnacVersions ReadSnacVersions(platform::Registry& registry) {
  SnacVersions versions;
  platform::RegistryKey key = 0;
  if (registry.OpenKey(kKey, &key) != 0) return versions;
  versions.installed = ReadValue(registry, key, u"InstalledVersion");
  versions.saved = ReadValue(registry, key, u"_InstalledVersion");
  registry.CloseKey(key);
  return versions;
}

std::u16string SetInstalledVersionCommand(platform::SystemFacts& system,
                                          std::u16string_view version) {
  return text::Format(
      u"%s add HKLM\\SOFTWARE\\Microsoft\\SNAC /v InstalledVersion /t REG_SZ /d \"%s\" /f",
      {SystemProgram(system, u"reg.exe"), version});
}

std::optional<std::u16string> SnacRepairCommand(platform::Ports& ports, int kind) {
  const std::u16string_view value = SnacVersionOf(kind);
  if (value.empty()) return std::nullopt;
  std::u16string parameters = u"/c ";
  const SnacVersions versions = ReadSnacVersions(ports.registry);
  if (SavesTheOldValue(versions)) {
    parameters += text::Format(
        u"%s add HKLM\\SOFTWARE\\Microsoft\\SNAC /v _InstalledVersion /t REG_SZ /d \"%s\" /f & ",
        {SystemProgram(ports.system, u"reg.exe"), versions.installed});
  }
  return parameters + SetInstalledVersionCommand(ports.system, value);
}

int RunElevatedRegistryCommand(settings::RunContext& run, const std::u16string& parameters,
                               std::u16string_view installed,
                               std::optional<std::u16string_view> saved,
                               common::MainWindow& window) {
  run.log.WriteLine(text::Format(u"\tレジストリ設定[%s]", {parameters}));
  if (common::ShellRun(run.ports.shell, window, u"runas",
                       SystemProgram(run.ports.system, u"cmd.exe"), parameters, true) != 1) {
    run.log.WriteLine(u"\tレジストリ設定 失敗");
    return -1;
  }
  // The command's exit code says nothing of its two writes: what they left is read back.
  run.record.pc_changed = true;
  const SnacVersions after = ReadSnacVersions(run.ports.registry);
  if (saved && after.saved != *saved) {
    run.log.WriteLine(text::Format(u"\t_InstalledVersion 保存 失敗[%s]", {after.saved}));
  }
  if (after.installed != installed) {
    run.log.WriteLine(text::Format(u"\tレジストリ設定 失敗[%s]", {after.installed}));
    return -2;
  }
  run.log.WriteLine(u"\tレジストリ設定 成功");
  (void)settings::LoadConnectSettings(run.ports, run.local_server_names(), run.settings);
  return 0;
}

int RepairSnacVersion(settings::RunContext& run, int kind, common::MainWindow& window) {
  platform::Ports& ports = run.ports;
  const std::optional<std::u16string> parameters = SnacRepairCommand(ports, kind);
  if (!parameters) return -1;
  const SnacVersions before = ReadSnacVersions(ports.registry);
  (void)settings::RecordChange(
      run, {std::u16string(settings::kChangeOfInstalledVersion), u"", u"", before.installed,
            std::u16string(SnacVersionOf(kind)), false, u"", u""});
  return RunElevatedRegistryCommand(run, *parameters, SnacVersionOf(kind),
                                    SavesTheOldValue(before)
                                        ? std::optional<std::u16string_view>(before.installed)
                                        : std::nullopt,
                                    window);
}

}  // namespace brevark::odbcenv
