#include "core/app/environment_report.h"

#include "core/connect/test_connection.h"
#include "core/odbcenv/driver_inventory.h"
#include "core/products/fixed_text.h"
#include "core/products/library_level.h"
#include "core/settings/settings_file.h"
#include "core/settings/target_setting.h"
#include "text/format.h"

namespace brevark::app {

using S = settings::CSQLConnectSetting;

ReportLines StartTimeSection(const RunStart& start) {
  const platform::LocalTime& t = start.time;
  return {std::u16string(128, u'-'), text::Format(u"実行ID[%s]", {start.id}), u"開始時刻：",
          text::Format(u"\t%d年%02d月%02d日 %02d:%02d", {t.year, t.month, t.day, t.hour, t.minute}),
          u""};
}

std::u16string ProductLine(settings::RunContext& run, const products::tagProductsEx& product) {
  std::u16string line = text::Format(u"\t%s(Ver.%s)", {products::FieldText(product.szDisplayName),
                                                       products::FieldText(product.szVersion)});
  line += connect::UsesCorvelSignIn(run.ports, product) ? u"\tCorvel認証\t" : u"\tWindows認証\t";
  line += text::Format(u"%s\t", {products::FieldText(product.szSqlServer)});
  const products::Level level =
      products::GetConnectSettingSupport(run.ports.versions, run.library_levels, product);
  S::tagODBCDriver kind = S::ODBCDRIVER_DEFAULT;
  if (level >= products::Level::SUPPORT_3_0_40) {
    S setting;
    (void)settings::FindProductSetting(products::FieldText(product.szSqlServer), run.settings,
                                       setting);
    kind = odbcenv::DriverKindOf(setting);
  }
  if (kind == S::ODBCDRIVER_DEFAULT) {
    const S::tagODBCDriver fallback =
        odbcenv::GetDefaultDriverKind(run.ports, level == products::Level::SUPPORT_4_0_5 ? 2 : 1);
    line += text::Format(u"%s[デフォルト]", {settings::DriverName(fallback).value_or(u"")});
  } else if (kind != S::ODBCDRIVER_UNKNOWN) {
    line += settings::DriverName(kind).value_or(u"");
  }
  return line;
}

ReportLines ProductSection(settings::RunContext& run,
                           const std::vector<products::CProduct>& products) {
  ReportLines lines{u"製品："};
  for (const products::CProduct& product : products) {
    lines.push_back(ProductLine(run, product));
  }
  lines.push_back(u"");
  return lines;
}

ReportLines DriverSection(platform::Odbc& odbc) {
  ReportLines lines{u"ドライバー："};
  std::vector<std::u16string> drivers;
  (void)odbcenv::GetInstalledDrivers(odbc, drivers);
  for (const std::u16string& name : drivers) lines.push_back(u"\t" + name);
  lines.push_back(u"");
  return lines;
}

ReportLines ConnectSettingsSection(platform::Ports& ports) {
  ReportLines lines{u"接続設定："};
  std::vector<S> stored;
  (void)settings::LoadConnectSettingsRaw(ports, stored);
  for (const S& s : stored) {
    lines.push_back(
        text::Format(u"\t%s\t%s\t%s\t%s", {s.server(), s.instance(), s.driver(), s.protocol()}));
  }
  lines.push_back(u"");
  return lines;
}

ReportLines SnacVersionSection(platform::Registry& registry) {
  const std::optional<std::u16string> version = odbcenv::ReadSnacVersion(registry);
  return {u"HKLM\\SOFTWARE\\Microsoft\\SNAC\\InstalledVersion：",
          version && !version->empty() ? u"\t" + *version : u"\t(None)", u""};
}

ReportLines EnvironmentReport(const RunStart& start, settings::RunContext& run,
                              const std::vector<products::CProduct>& products) {
  platform::Ports& ports = run.ports;
  ReportLines lines;
  for (ReportLines section :
       {StartTimeSection(start), ProductSection(run, products), DriverSection(ports.odbc),
        ConnectSettingsSection(ports), SnacVersionSection(ports.registry)}) {
    lines.insert(lines.end(), section.begin(), section.end());
  }
  return lines;
}

}  // namespace brevark::app
