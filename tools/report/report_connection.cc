#include "tools/report/report_connection.h"

#include <charconv>

#include "core/app/brevark_app.h"
#include "core/app/countermeasure.h"
#include "core/connect/test_connection.h"
#include "core/odbcenv/driver_inventory.h"
#include "core/products/enumeration.h"
#include "core/products/fixed_text.h"
#include "core/products/library_level.h"
#include "core/settings/settings_file.h"
#include "text/codepage.h"
#include "tools/report/console_input.h"

namespace brevark::tools {
namespace {

using settings::CSQLConnectSetting;

// substr cuts its count to what is there, so a text shorter than the prefix compares unequal and
// an empty one is no special case.
bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool Mentions(std::u16string_view message, std::initializer_list<std::u16string_view> words) {
  for (std::u16string_view word : words) {
    if (message.find(word) != std::u16string_view::npos) return true;
  }
  return false;
}

// Reads one line; on a terminal without echoing it.
std::string ReadLine(std::istream& in, bool terminal, bool hidden) {
  // Echo is turned back on only if it was turned off here, so redirected input is left alone. At
  // the end of input getline leaves the line empty and the echo is still restored.
  const bool quiet = terminal && hidden && SetInputEcho(false);
  std::string line;
  std::getline(in, line);
  if (quiet) SetInputEcho(true);
  return line;
}

}  // namespace

std::string LikelyCause(std::u16string_view state, std::u16string_view message) {
  if (state == u"01000" || StartsWith(state, u"IM"))
    return "the driver is missing or cannot be loaded";
  if (Mentions(message, {u"SSL", u"TLS", u"ncrypt", u"certificate"})) return "TLS/encryption";
  if (StartsWith(state, u"28") || Mentions(message, {u"authentication failed", u"Login failed"})) {
    return "the login was refused";
  }
  if (StartsWith(state, u"3D") || StartsWith(state, u"42") ||
      Mentions(message, {u"does not exist", u"Cannot open database"})) {
    return "the database is missing";
  }
  if (StartsWith(state, u"08") || StartsWith(state, u"HYT")) return "the server cannot be reached";
  return "unknown";
}

int ReportDrivers(platform::Ports& ports, std::ostream& out) {
  const auto names = odbcenv::ReadInstalledDrivers(ports.odbc);
  if (!names) {
    out << "The ODBC installer gives no driver list\n";
    return 1;
  }
  for (const std::u16string& name : *names) out << text::ToUtf8(name) << "\n";
  return 0;
}

int ReportTestConnection(app::CBrevarkApp& app, const std::string& index, const std::string* driver,
                         std::istream& in, bool in_is_terminal, std::ostream& out) {
  platform::Ports& ports = app.ports();
  settings::RunContext& run = app.run();
  std::size_t position = 0;
  if (std::from_chars(index.data(), index.data() + index.size(), position).ec != std::errc()) {
    out << "INDEX must be a product's position as --products lists it\n";
    return 2;
  }
  std::vector<products::tagProductsEx> found;
  std::uint32_t last_error = 0;
  if (products::EnumerateProducts(ports, &found, &last_error) == 0) {
    out << "The App Paths key cannot be read [" << last_error << "]\n";
    return 1;
  }
  products::RemoveDuplicateProducts(found);
  if (position >= found.size()) {
    out << "There is no product " << position << " (" << found.size() << " found)\n";
    return 2;
  }
  (void)settings::LoadConnectSettings(ports, run.local_server_names(), app.m_settings);
  const products::tagProductsEx& product = found[position];
  out << "Product " << position << ": " << text::ToUtf8(products::FieldText(product.szDisplayName))
      << "\n";

  std::vector<CSQLConnectSetting::tagODBCDriver> kinds;
  if (driver != nullptr) {
    CSQLConnectSetting named;
    (void)named.SetDriver(text::FromUtf8(*driver));
    const auto kind = odbcenv::DriverKindOf(named);
    if (kind == CSQLConnectSetting::ODBCDRIVER_UNKNOWN ||
        kind == CSQLConnectSetting::ODBCDRIVER_DEFAULT) {
      out << "Not a driver Brevark knows: " << *driver << "\n";
      return 2;
    }
    kinds.push_back(kind);
  } else {
    kinds = app::CandidatesFor(
        products::GetConnectSettingSupport(ports.versions, run.library_levels, product));
  }

  std::u16string user, password;
  if (connect::UsesCorvelSignIn(ports, product)) {
    if (in_is_terminal)
      out << "The product signs in with its own accounts.\nUser name: " << std::flush;
    user = text::FromUtf8(ReadLine(in, in_is_terminal, false));
    if (in_is_terminal) out << "Password: " << std::flush;
    password = text::FromUtf8(ReadLine(in, in_is_terminal, true));
    if (in_is_terminal) out << "\n";
  }

  int worked = 0;
  for (CSQLConnectSetting::tagODBCDriver kind : kinds) {
    connect::PlannedTest plan = connect::PlanTest(run, kind, user, password, product);
    connect::TestHandles handles;
    std::u16string error_text;
    const int result = connect::OpenTestConnection(ports, plan.setting, &handles, plan.user,
                                                   plan.password, plan.database, error_text,
                                                   plan.allow_pipe_name, plan.default_mode);
    plan.password.assign(plan.password.size(), u'\0');
    out << text::ToUtf8(settings::DriverName(kind).value_or(u"")) << ": [" << result << "]\n";
    if (result == 0) {
      ++worked;
      connect::CloseTestConnection(ports.odbc, handles);
      out << "  connected\n";
      continue;
    }
    if (!error_text.empty()) out << "  " << text::ToUtf8(error_text) << "\n";
    const std::size_t state_at = error_text.find(u"State : [");
    const std::size_t message_at = error_text.find(u"メッセージ : [");
    const std::u16string state =
        state_at == std::u16string::npos ? u"" : error_text.substr(state_at + 9, 5);
    const std::u16string message =
        message_at == std::u16string::npos ? u"" : error_text.substr(message_at);
    out << "  likely cause: "
        << (result == -1 ? "the product names no server" : LikelyCause(state, message)) << "\n";
  }
  password.assign(password.size(), u'\0');
  return worked > 0 ? 0 : 1;
}

}  // namespace brevark::tools
