/*
 * Checks what is sent to the database when a product's connection is tested. OdbcValue quotes
 * single values, BuildConnectionString joins them, PlanTest derives server, protocol, database and
 * sign-in from the product, its library and its stored setting, and UsesCorvelSignIn reads the
 * sign-in mode from Setup.ini. An empty user stands for Windows sign-in all along this path.
 */
#include "core/connect/connection_string.h"

#include <gtest/gtest.h>

#include "core/connect/test_connection.h"
#include "core/products/fixed_text.h"
#include "core/settings/settings_file.h"
#include "tests/support/test_app.h"
#include "text/codepage.h"

namespace brevark::connect {
namespace {

TEST(ConnectionString, BracesWhatTheSyntaxNeedsBraced) {
  // Unquoted, the semicolons in a;UID=postgres;b would end the password early and bring in a
  // second UID. Within braces a closing brace is doubled, an opening one is not: p}w{d} becomes
  // p}}w{d}} and, with the outer pair, {p}}w{d}}}. Spaces at the ends need braces too; inner
  // spaces and equals signs do not.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"kx-pass", u"kx-pass"},
      {u"a;UID=postgres;b", u"{a;UID=postgres;b}"},
      {u"p}w{d}", u"{p}}w{d}}}"},
      {u"{", u"{{}"},
      {u"  padded  ", u"{  padded  }"},
      {u"x=y=z", u"x=y=z"},
      {u"パスワード", u"パスワード"},
      {u"ODBC Driver 17 for SQL Server", u"ODBC Driver 17 for SQL Server"},
      {u"", u""},
  };
  for (const auto& [value, quoted] : cases) EXPECT_EQ(OdbcValue(value), quoted);
  EXPECT_EQ(BuildConnectionString(u"SQL Server", u"tcp:SRV01\\INST", u"sa", u"a;b", u"XXCOMMON"),
            u"DRIVER=SQL Server;Server=tcp:SRV01\\INST;Trusted_Connection=No;UID=sa;PWD={a;b};"
            u"Database=XXCOMMON");
  // With an empty user the string asks for a trusted connection, and the password is dropped even
  // though one was passed.
  EXPECT_EQ(BuildConnectionString(u"SQL Server", u"np:\\\\.\\pipe\\sql\\query", u"", u"ignored",
                                  u"XXCOMSTD"),
            u"DRIVER=SQL Server;Server=np:\\\\.\\pipe\\sql\\query;Trusted_Connection=Yes;"
            u"Database=XXCOMSTD");
}

// What a test of a product sends, by library level, setting and sign-in mode.
TEST(PlanTest, ChoosesServerProtocolDatabaseAndSignInByLevel) {
  testing::TestApp machine;
  testing::MachineBuilder files(machine.root());
  struct Case {
    std::string library;
    std::u16string stored_protocol;  // of the setting stored for (local)
    std::int32_t form;
    std::u16string login_mode;  // "" for no Setup.ini
    std::u16string server, user, database;
    bool pipe;
    int mode;
  };
  // The database is the product's head plus a fixed ending: XXCOMSTD for the standalone form,
  // XXCOMMON for the others. The peer form gives mode 2, the others here 1. A login mode of " 1x"
  // counts as 1 and brings in the user; "abc" counts as 0 and leaves it empty. Pipe names are
  // refused only in the kxl_2.dll row.
  const Case cases[] = {
      {"kxl_3.dll", u"np", products::FORM_STANDALONE, u"", u"(local)", u"", u"XXCOMSTD", true, 1},
      {"kxl_2.dll", u"np", products::FORM_NETWORK, u"1", u"(local)", u"sa", u"XXCOMMON", false, 1},
      {"kxl_4.dll", u"tcp", products::FORM_PEER, u"0", u"(local)", u"", u"XXCOMMON", true, 2},
      {"kxl_1.dll", u"tcp", products::FORM_NETWORK, u" 1x", u"(local)", u"sa", u"XXCOMMON", true,
       1},
      {"", u"tcp", products::FORM_NETWORK, u"abc", u"(local)", u"", u"XXCOMMON", true, 1},
  };
  for (const Case& c : cases) {
    // Some cases have no library or no Setup.ini, so what the case before left in the folder must
    // go first.
    std::filesystem::remove_all(machine.Host(u"C:\\Prog"));
    if (!c.library.empty()) files.Program(u"C:\\Prog\\BIN\\KXL.dll", c.library);
    if (!c.login_mode.empty()) {
      files.File(u"C:\\Prog\\SETUP\\Setup.ini",
                 "[LOGIN]\r\nMODE=" + text::ToUtf8(c.login_mode) + "\r\n");
    }
    // The library path is the same in every case, and a level kept from the case before would be
    // used instead of the new file.
    machine.run().library_levels.clear();
    machine.app().m_settings = {settings::CSQLConnectSetting(u"(local)", u"")};
    (void)machine.app().m_settings[0].SetProtocol(c.stored_protocol);
    products::tagProductsEx product{};
    (void)products::SetField(product.szExePath, u"C:\\Prog\\BIN\\KX.EXE");
    (void)products::SetField(product.szServerLongPath, u"C:\\Prog");
    (void)products::SetField(product.szSqlServer, u"(local)");
    (void)products::SetField(product.szHead, u"XX");
    product.nForm = c.form;
    // The driver under test comes from this argument, not from the stored setting, which has none
    // here.
    const PlannedTest plan = PlanTest(
        machine.run(), settings::CSQLConnectSetting::ODBCDRIVER_ODBC17, u"sa", u"pw", product);
    EXPECT_EQ(plan.setting.server(), c.server) << c.library;
    EXPECT_EQ(plan.setting.driver(), u"ODBC Driver 17 for SQL Server");
    // Levels 0 and 1 are tested without a protocol, whatever the file says.
    EXPECT_EQ(plan.setting.protocol(),
              c.library == "kxl_1.dll" || c.library.empty() ? u"" : c.stored_protocol)
        << c.library;
    EXPECT_EQ(plan.user, c.user) << c.library;
    // The password goes along only with a user; for Windows sign-in it is left out of the plan.
    EXPECT_EQ(plan.password, c.user.empty() ? u"" : u"pw");
    EXPECT_EQ(plan.database, c.database);
    EXPECT_EQ(plan.allow_pipe_name, c.pipe) << c.library;
    EXPECT_EQ(plan.default_mode, c.mode) << c.library;
  }
}

TEST(UsesCorvelSignIn, ReadsTheLoginModeAsANumber) {
  testing::TestApp machine;
  products::tagProductsEx product{};
  (void)products::SetField(product.szServerLongPath, u"C:\\Prog");
  // MODE is read as a leading number, and any value but zero means the product's own sign-in: 2
  // counts as well as 1. Text without a number, an empty value and a MODE in another section count
  // as 0. A UTF-16 file is understood too.
  const std::pair<std::string, bool> cases[] = {
      {"[LOGIN]\r\nMODE=1\r\n", true},
      {"[LOGIN]\r\nMODE= 1x\r\n", true},
      {"[LOGIN]\r\nMODE=abc\r\n", false},
      {"[LOGIN]\r\nMODE=\r\n", false},
      {"[LOGIN]\r\nMODE=0\r\n", false},
      {"[OTHER]\r\nMODE=1\r\n", false},
      {testing::Utf16LeBytes(u"[LOGIN]\r\nMODE=2\r\n", true), true},
  };
  for (const auto& [setup_ini, corvel] : cases) {
    testing::WriteFile(machine.Host(u"C:\\Prog\\SETUP\\Setup.ini"), setup_ini);
    EXPECT_EQ(UsesCorvelSignIn(machine.ports(), product), corvel) << setup_ini;
  }
  std::filesystem::remove(machine.Host(u"C:\\Prog\\SETUP\\Setup.ini"));
  EXPECT_FALSE(UsesCorvelSignIn(machine.ports(), product));
  // A product without a server folder answers false, like one whose Setup.ini is gone.
  product.szServerLongPath[0] = u'\0';
  EXPECT_FALSE(UsesCorvelSignIn(machine.ports(), product));
}

}  // namespace
}  // namespace brevark::connect
