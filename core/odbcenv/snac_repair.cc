#include "core/odbcenv/snac_repair.h"

#include "core/app/brevark_app.h"
#include "core/odbcenv/shell_run.h"
#include "core/products/registry_values.h"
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
  return products::ReadText(registry, key, name, 260).value_or(u"");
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

std::u16string SetInstalledVersionCommand(std::u16string_view version) {
  return text::Format(
      u"reg add HKLM\\SOFTWARE\\Microsoft\\SNAC /v InstalledVersion /t REG_SZ /d \"%s\" /f", {version});
}

std::optional<std::u16string> SnacRepairCommand(int kind) {
  const std::u16string_view value = SnacVersionOf(kind);
  if (value.empty()) return std::nullopt;
  std::u16string parameters = u"/c ";
  const SnacVersions versions = ReadSnacVersions(app::CBrevarkApp::Get().ports().registry);
  if (!versions.installed.empty() && versions.saved.empty() && IsPlainVersion(versions.installed)) {
    parameters += text::Format(
        u"reg add HKLM\\SOFTWARE\\Microsoft\\SNAC /v _InstalledVersion /t REG_SZ /d \"%s\" /f & ",
        {versions.installed});
  }
  return parameters + SetInstalledVersionCommand(value);
}

int RunElevatedRegistryCommand(const std::u16string& parameters, app::MainWindow& window) {
  app::CBrevarkApp& app = app::CBrevarkApp::Get();
  app.m_log.WriteLine(text::Format(u"\tレジストリ設定[%s]", {parameters}));
  if (ShellRun(app.ports().shell, window, u"runas", u"cmd.exe", parameters, true) == 1) {
    app.m_log.WriteLine(u"\tレジストリ設定 成功");
    app.pc_changed = true;
    (void)settings::LoadConnectSettings(app.ports(), app.m_settings);
    return 0;
  }
  app.m_log.WriteLine(u"\tレジストリ設定 失敗");
  return -1;
}

int RepairSnacVersion(int kind, app::MainWindow& window) {
  const std::optional<std::u16string> parameters = SnacRepairCommand(kind);
  if (!parameters) return -1;
  platform::Ports& ports = app::CBrevarkApp::Get().ports();
  (void)settings::RecordChange(ports, {std::u16string(settings::kChangeOfInstalledVersion), u"", u"",
                                       ReadSnacVersions(ports.registry).installed,
                                       std::u16string(SnacVersionOf(kind)), false, u"", u""});
  return RunElevatedRegistryCommand(*parameters, window);
}

}  // namespace brevark::odbcenv
