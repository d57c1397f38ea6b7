// Proving that a product's database can be reached through a driver: connect through the
// ODBC driver manager with the product's connection string, and disconnect at once.
#pragma once

#include <optional>
#include <string>

#include "core/common/main_window.h"
#include "core/products/product.h"
#include "core/settings/connect_setting.h"
#include "core/settings/run_context.h"
#include "platform/ports.h"

namespace brevark::connect {

struct TestHandles {
  platform::OdbcHandle environment = 0;
  platform::OdbcHandle connection = 0;
};

// "State : [..]\nNative : [..]\nメッセージ : [..]" of the first diagnostic record. 0, or -101
// with text empty.
int GetOdbcErrorText(platform::Odbc& odbc, platform::OdbcHandle environment,
                     platform::OdbcHandle connection, std::u16string& text);

// The connection string of an attempt through this setting, or nothing when it names no
// server (-1). Reads the PC where the setting leaves the driver to the default.
[[nodiscard]] std::optional<std::u16string> TestConnectionString(
    platform::Ports& ports, const settings::CSQLConnectSetting& setting,
    settings::OptionalText user, settings::OptionalText password, settings::OptionalText database,
    bool allow_pipe_name, int default_mode);

// The ODBC calls of an attempt alone, so that they can be made on a thread of their own: 0
// with both handles handed over, else with none open: -51 no environment, -61 no connection
// handle, -101 the driver refused the connection.
[[nodiscard]] int ConnectThrough(platform::Odbc& odbc, std::u16string_view connection_string,
                                 TestHandles* handles, std::u16string& error_text);

// Disconnects an attempt that connected and releases its handles; a failed disconnect
// changes nothing.
void CloseTestConnection(platform::Odbc& odbc, const TestHandles& handles);

// TestConnectionString, then ConnectThrough: 0 with both handles handed over, else with
// none open: -1 no server, -51, -61 or -101 as there.
[[nodiscard]] int OpenTestConnection(platform::Ports& ports,
                                     const settings::CSQLConnectSetting& setting,
                                     TestHandles* handles, settings::OptionalText user,
                                     settings::OptionalText password,
                                     settings::OptionalText database, std::u16string& error_text,
                                     bool allow_pipe_name, int default_mode);

// 1 when the product's database accepted a connection through the driver kind, else 0;
// logs the test, and on failure shows the message when asked to. The connection attempt
// runs aside from the window (MainWindow::RunAside), which goes on answering meanwhile.
[[nodiscard]] int TestConnection(settings::RunContext& run, int kind, common::MainWindow& dialog,
                                 std::u16string_view user, std::u16string_view password,
                                 bool show_message, products::tagProductsEx product);

// Corvel authentication: [LOGIN] MODE of the server's SETUP\Setup.ini reads as non-zero.
[[nodiscard]] bool UsesCorvelSignIn(platform::Ports& ports, const products::tagProductsEx& product);

// The connection string the test of this product through this kind would use, and the
// level rules that choose its parts; the password given is put in as it is.
struct PlannedTest {
  settings::CSQLConnectSetting setting;
  std::u16string database;
  std::u16string user;
  std::u16string password;
  bool allow_pipe_name = true;
  int default_mode = 1;
};
[[nodiscard]] PlannedTest PlanTest(settings::RunContext& run, int kind, std::u16string_view user,
                                   std::u16string_view password,
                                   const products::tagProductsEx& product);

}  // namespace brevark::connect
