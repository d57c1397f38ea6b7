#include "core/connect/test_connection.h"

#include "core/common/messages.h"
#include "core/connect/connection_string.h"
#include "core/connect/sign_in.h"
#include "core/odbcenv/driver_inventory.h"
#include "core/products/fixed_text.h"
#include "core/products/library_level.h"
#include "core/settings/target_setting.h"
#include "text/format.h"
#include "text/number.h"

namespace brevark::connect {
namespace {

using settings::CSQLConnectSetting;

bool Succeeded(short result) {
  return result == platform::kSqlSuccess || result == platform::kSqlSuccessWithInfo;
}

}  // namespace

int GetOdbcErrorText(platform::Odbc& odbc, platform::OdbcHandle environment,
                     platform::OdbcHandle connection, std::u16string& text) {
  text.clear();
  platform::OdbcDiagnostic diagnostic;
  if (!Succeeded(odbc.Error(environment, connection, &diagnostic))) return -101;
  text = text::Format(u"State : [%s]\nNative : [%d]\nメッセージ : [%s]",
                      {diagnostic.state, diagnostic.native, diagnostic.message});
  return 0;
}

std::optional<std::u16string> TestConnectionString(platform::Ports& ports,
                                                   const CSQLConnectSetting& setting,
                                                   settings::OptionalText user,
                                                   settings::OptionalText password,
                                                   settings::OptionalText database,
                                                   bool allow_pipe_name, int default_mode) {
  std::u16string server = setting.GetKey();
  if (allow_pipe_name && odbcenv::ProtocolKindOf(setting) == CSQLConnectSetting::PROTOCOL_NP) {
    server = odbcenv::GetPipeName(setting);
  }
  if (server.empty()) return std::nullopt;
  std::u16string driver = setting.driver();
  if (driver.empty()) {
    driver = settings::DriverName(odbcenv::GetDefaultDriverKind(ports, default_mode)).value_or(u"");
  }
  const std::u16string prefix =
      setting.protocol().empty() ? std::u16string() : text::Format(u"%s:", {setting.protocol()});
  return BuildConnectionString(driver, prefix + server, user.value_or(u""), password.value_or(u""),
                               database.value_or(u""));
}

int ConnectThrough(platform::Odbc& odbc, std::u16string_view connection_string,
                   TestHandles* handles, std::u16string& error_text) {
  platform::OdbcHandle environment = 0;
  if (!Succeeded(odbc.AllocEnv(&environment))) return -51;
  platform::OdbcHandle connection = 0;
  if (!Succeeded(odbc.AllocConnect(environment, &connection))) {
    (void)GetOdbcErrorText(odbc, environment, 0, error_text);
    odbc.FreeEnv(environment);
    return -61;
  }
  if (!Succeeded(odbc.DriverConnect(connection, connection_string))) {
    (void)GetOdbcErrorText(odbc, environment, connection, error_text);
    odbc.FreeConnect(connection);
    odbc.FreeEnv(environment);
    return -101;
  }
  *handles = {environment, connection};
  return 0;
}

void CloseTestConnection(platform::Odbc& odbc, const TestHandles& handles) {
  if (handles.environment == 0 || handles.connection == 0) return;
  (void)odbc.Disconnect(handles.connection);
  odbc.FreeConnect(handles.connection);
  odbc.FreeEnv(handles.environment);
}

int OpenTestConnection(platform::Ports& ports, const CSQLConnectSetting& setting,
                       TestHandles* handles, settings::OptionalText user,
                       settings::OptionalText password, settings::OptionalText database,
                       std::u16string& error_text, bool allow_pipe_name, int default_mode) {
  std::optional<std::u16string> connection_string =
      TestConnectionString(ports, setting, user, password, database, allow_pipe_name, default_mode);
  if (!connection_string) return -1;
  const int result = ConnectThrough(ports.odbc, *connection_string, handles, error_text);
  Wipe(*connection_string);
  return result;
}

PlannedTest PlanTest(settings::RunContext& run, int kind, std::u16string_view user,
                     std::u16string_view password, const products::tagProductsEx& product) {
  PlannedTest plan;
  const products::Level level =
      products::GetConnectSettingSupport(run.ports.versions, run.library_levels, product);
  if (level >= products::Level::SUPPORT_3_0_40) {
    (void)settings::FindProductSetting(products::FieldText(product.szSqlServer), run.settings,
                                       plan.setting);
  } else {
    (void)plan.setting.SetServerInstance(products::FieldText(product.szSqlServer));
    (void)plan.setting.ClearProtocol();
  }
  (void)plan.setting.SetDriverKind(static_cast<CSQLConnectSetting::tagODBCDriver>(kind));
  plan.database =
      text::Format(product.nForm == products::FORM_STANDALONE ? u"%sCOMSTD" : u"%sCOMMON",
                   {products::FieldText(product.szHead)});
  if (UsesCorvelSignIn(run.ports, product)) {
    plan.user = user;
    plan.password = password;
  }
  plan.allow_pipe_name = level != products::Level::SUPPORT_3_0_40;
  plan.default_mode = level == products::Level::SUPPORT_4_0_5 ? 2 : 1;
  return plan;
}

int TestConnection(settings::RunContext& run, int kind, common::MainWindow& dialog,
                   std::u16string_view user, std::u16string_view password, bool show_message,
                   products::tagProductsEx product) {
  PlannedTest plan = PlanTest(run, kind, user, password, product);
  run.log.WriteLine(text::Format(u"\t接続テスト[%s]", {settings::DriverName(kind).value_or(u"")}));
  // What the attempt reads of the PC is read here; only the driver manager's calls go aside,
  // and the handles of the attempt are made and released on that one thread.
  std::optional<std::u16string> connection_string =
      TestConnectionString(run.ports, plan.setting, plan.user, plan.password, plan.database,
                           plan.allow_pipe_name, plan.default_mode);
  // The password is needed no longer than the connection attempt.
  Wipe(plan.password);
  int result = -1;
  std::u16string error_text;
  if (connection_string) {
    platform::Odbc& odbc = run.ports.odbc;
    dialog.RunAside([&] {
      TestHandles handles;
      result = ConnectThrough(odbc, *connection_string, &handles, error_text);
      CloseTestConnection(odbc, handles);
    });
    Wipe(*connection_string);
  }
  int outcome = 0;
  if (result < 0) {
    run.log.WriteLine(text::Format(u"\t接続テスト 失敗[%d][%s]", {result, error_text}));
    if (show_message) {
      common::ShowMessage(
          dialog,
          text::Format(u"ユーザー名、またはパスワードが間違っています。\n\n%s", {error_text}));
    }
  } else {
    run.log.WriteLine(u"\t接続テスト 成功");
    outcome = 1;
  }
  return outcome;
}

bool UsesCorvelSignIn(platform::Ports& ports, const products::tagProductsEx& product) {
  const std::u16string_view folder = products::FieldText(product.szServerLongPath);
  if (folder.empty()) return false;
  const std::u16string path = text::Format(u"%s\\SETUP\\Setup.ini", {folder});
  if (!ports.files.Exists(path)) return false;
  return text::ToLong(ports.profiles.GetString(u"LOGIN", u"MODE", u"0", 260, path)) != 0;
}

}  // namespace brevark::connect
