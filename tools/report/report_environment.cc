#include "tools/report/report_environment.h"

#include <nlohmann/json.hpp>

#include "core/app/assessment.h"
#include "core/app/brevark_app.h"
#include "core/app/countermeasure.h"
#include "core/app/dialog_steps.h"
#include "core/app/environment_report.h"
#include "core/connect/test_connection.h"
#include "core/odbcenv/driver_inventory.h"
#include "core/products/fixed_text.h"
#include "core/products/library_level.h"
#include "core/settings/settings_file.h"
#include "text/codepage.h"

namespace brevark::tools {
namespace {

using S = settings::CSQLConnectSetting;

std::string Utf8(std::u16string_view text) { return text::ToUtf8(text); }

int PassOf(products::Level level) {
  if (level == products::Level::SUPPORT_4_0_5) return 1;
  if (level >= products::Level::SUPPORT_3_0_40) return 2;
  return 3;
}

// The unknown kind gets its own text; another kind without a name would print as an empty string.
std::string DriverText(S::tagODBCDriver kind) {
  if (kind == S::ODBCDRIVER_UNKNOWN) return "(a driver Brevark does not know)";
  return Utf8(settings::DriverName(kind).value_or(u""));
}

// What the run would do with one product.
struct Assessment {
  products::Level level;
  bool fixed;
  S::tagODBCDriver effective;
  bool affected;
  std::vector<std::pair<S::tagODBCDriver, bool>> candidates;  // kind, installed
};

Assessment Assess(settings::RunContext& run, const products::tagProductsEx& product) {
  platform::Ports& ports = run.ports;
  Assessment a;
  a.level = products::GetConnectSettingSupport(ports.versions, run.library_levels, product);
  a.fixed = app::IsFixedByVersion(product);
  a.effective = app::GetEffectiveDriver(run, product);
  a.affected = !a.fixed && a.effective == S::ODBCDRIVER_SQLSERVER;
  for (S::tagODBCDriver kind : app::CandidatesFor(a.level)) {
    a.candidates.emplace_back(kind, odbcenv::IsDriverInstalled(ports.odbc, kind));
  }
  return a;
}

bool Discover(app::CBrevarkApp& app, std::ostream& out) {
  std::uint32_t last_error = 0;
  if (app::DiscoverProducts(app, &last_error) != 0) return true;
  out << "The App Paths key cannot be read [" << last_error << "]\n";
  return false;
}

}  // namespace

int ReportEnvironment(app::CBrevarkApp& app, std::ostream& out) {
  if (!Discover(app, out)) return 1;
  const auto& products = app.m_products;
  for (const std::u16string& line : app::EnvironmentReport(app.start(), app.run(), products)) {
    out << Utf8(line) << "\n";
  }
  out << "Assessment:\n";
  for (std::size_t i = 0; i < products.size(); ++i) {
    const Assessment a = Assess(app.run(), products[i]);
    out << "[" << i << "] " << Utf8(products::FieldText(products[i].szDisplayName)) << "\n"
        << "  library level: " << static_cast<int>(a.level) << "\n"
        << "  fixed by version: " << (a.fixed ? "yes" : "no") << "\n"
        << "  effective driver: " << DriverText(a.effective) << "\n"
        << "  affected: " << (a.affected ? "yes" : "no") << "\n"
        << "  pass: " << PassOf(a.level) << "\n"
        << "  candidates:";
    for (const auto& [kind, installed] : a.candidates) {
      out << " " << DriverText(kind) << (installed ? " (installed)" : " (missing)") << ";";
    }
    out << "\n";
  }
  return 0;
}

int ReportEnvironmentJson(app::CBrevarkApp& app, std::ostream& out) {
  if (!Discover(app, out)) return 1;
  platform::Ports& ports = app.ports();
  using nlohmann::json;
  const platform::LocalTime t = ports.system.Now();
  json document = {{"format", "brevark-report/1"},
                   {"start_time",
                    {{"year", t.year},
                     {"month", t.month},
                     {"day", t.day},
                     {"hour", t.hour},
                     {"minute", t.minute}}}};
  json products = json::array();
  for (const products::CProduct& product : app.m_products) {
    const Assessment a = Assess(app.run(), product);
    json candidates = json::array();
    for (const auto& [kind, installed] : a.candidates) {
      candidates.push_back({{"driver", DriverText(kind)}, {"installed", installed}});
    }
    products.push_back(
        {{"display_name", Utf8(products::FieldText(product.szDisplayName))},
         {"version", Utf8(products::FieldText(product.szVersion))},
         {"sign_in", connect::UsesCorvelSignIn(ports, product) ? "corvel" : "windows"},
         {"server", Utf8(products::FieldText(product.szSqlServer))},
         {"report_line", Utf8(app::ProductLine(app.run(), product))},
         {"library_level", static_cast<int>(a.level)},
         {"fixed_by_version", a.fixed},
         {"effective_driver", DriverText(a.effective)},
         {"affected", a.affected},
         {"pass", PassOf(a.level)},
         {"candidates", candidates}});
  }
  document["products"] = products;
  json drivers = json::array();
  std::vector<std::u16string> installed;
  (void)odbcenv::GetInstalledDrivers(ports.odbc, installed);
  for (const std::u16string& name : installed) drivers.push_back(Utf8(name));
  document["drivers"] = drivers;
  json stored = json::array();
  std::vector<S> settings;
  (void)settings::LoadConnectSettingsRaw(ports, settings);
  for (const S& s : settings) {
    stored.push_back({{"server", Utf8(s.server())},
                      {"instance", Utf8(s.instance())},
                      {"driver", Utf8(s.driver())},
                      {"protocol", Utf8(s.protocol())}});
  }
  document["settings"] = stored;
  const std::optional<std::u16string> snac = odbcenv::ReadSnacVersion(ports.registry);
  document["snac_installed_version"] = snac && !snac->empty() ? json(Utf8(*snac)) : json(nullptr);
  // Escaped to ASCII: a reader decodes it alike whatever code page it reads stdout in.
  out << document.dump(2, ' ', true) << "\n";
  return 0;
}

}  // namespace brevark::tools
