// The test connection through the real unixODBC driver manager and the real PostgreSQL
// driver, against the server that scripts/test starts (PGPORT).
#include <gtest/gtest.h>
#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <vector>

#include "core/connect/test_connection.h"
#include "core/products/fixed_text.h"
#include "tests/fakes/fake_window.h"
#include "tests/support/hang_guard.h"
#include "tests/support/test_app.h"
#include "text/codepage.h"

namespace brevark::connect {
namespace {

using S = settings::CSQLConnectSetting;

class TestConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("BREVARK_TEST_DATABASE") == nullptr) {
      GTEST_SKIP() << "no test database: scripts/test starts one";
    }
    testing::RegisterOdbcDrivers(testing::AllTestDrivers());
    ASSERT_TRUE(machine_.app().m_log.Prepare(window_));
  }
  void TearDown() override { testing::RegisterOdbcDrivers({}); }

  // A product on this machine's server, Corvel or Windows sign-in.
  products::tagProductsEx Product(std::u16string_view server, bool corvel,
                                  std::int32_t form = products::FORM_NETWORK) {
    testing::MachineBuilder files(machine_.root());
    files.Program(u"C:\\XX\\BIN\\KXL.dll", "kxl_3.dll");
    files.File(u"C:\\XX\\SETUP\\Setup.ini",
               corvel ? "[LOGIN]\r\nMODE=1\r\n" : "[LOGIN]\r\nMODE=0\r\n");
    products::tagProductsEx product{};
    (void)products::SetField(product.szExePath, u"C:\\XX\\BIN\\XX.EXE");
    (void)products::SetField(product.szServerLongPath, u"C:\\XX");
    (void)products::SetField(product.szSqlServer, server);
    (void)products::SetField(product.szHead, u"XX");
    product.nForm = form;
    return product;
  }
  std::string Log() {
    return testing::ReadFile(machine_.Host(u"C:\\ProgramData\\TARNIK\\Brevark\\Log.txt"));
  }
  std::string LogText() { return text::ToUtf8(text::FromCp932(Log())); }

  testing::TestApp machine_;
  testing::FakeWindow window_;
};

TEST_F(TestConnectionTest, TheRightPasswordConnects) {
  EXPECT_EQ(TestConnection(machine_.run(), S::ODBCDRIVER_SQLSERVER, window_, u"kx_user", u"kx-pass",
                           true, Product(u"localhost", true)),
            1);
  EXPECT_EQ(Log(), text::ToCp932(u"\t接続テスト[SQL Server]\r\n\t接続テスト 成功\r\n"));
  EXPECT_TRUE(window_.messages.empty());
}

TEST_F(TestConnectionTest, AWrongPasswordIsRefusedWithTheDriversDiagnostic) {
  EXPECT_EQ(TestConnection(machine_.run(), S::ODBCDRIVER_ODBC17, window_, u"kx_user", u"wrong",
                           true, Product(u"127.0.0.1", true)),
            0);
  const std::string log = LogText();
  EXPECT_EQ(log.rfind("\t接続テスト[ODBC Driver 17 for SQL Server]\r\n\t接続テスト "
                      "失敗[-101][State : [08001]\r\n"
                      "Native : [",
                      0),
            0u)
      << log;
  EXPECT_NE(log.find("メッセージ : ["), std::string::npos);
  EXPECT_NE(log.find("password authentication failed for user \"kx_user\""), std::string::npos)
      << log;
  EXPECT_EQ(log.find("wrong"), std::string::npos);  // the password is never written
  ASSERT_EQ(window_.messages.size(), 1u);
  EXPECT_EQ(
      text::ToUtf8(window_.messages[0].text)
          .rfind("ユーザー名、またはパスワードが間違っています。\n\nState : [08001]\nNative : [",
                 0),
      0u);
  EXPECT_EQ(window_.messages[0].caption, u"Brevark");
}

// The driver manager's calls of an attempt are made aside from the window, all on one
// thread, and the handles are released there; the log and the message stay the window's.
TEST_F(TestConnectionTest, EachAttemptRunsAsideOnOneThread) {
  const struct {
    std::u16string password;
    int result;
    std::vector<std::string> calls;
  } cases[] = {
      {u"kx-pass",
       1,
       {"AllocEnv", "AllocConnect", "DriverConnect", "Disconnect", "FreeConnect", "FreeEnv"}},
      {u"wrong",
       0,
       {"AllocEnv", "AllocConnect", "DriverConnect", "Error", "FreeConnect", "FreeEnv"}},
  };
  for (const auto& attempt : cases) {
    machine_.odbc().Clear();
    const int asides_before = window_.asides;
    EXPECT_EQ(TestConnection(machine_.run(), S::ODBCDRIVER_SQLSERVER, window_, u"kx_user",
                             attempt.password, true, Product(u"localhost", true)),
              attempt.result);
    EXPECT_EQ(window_.asides, asides_before + 1);
    const auto calls = machine_.odbc().calls();
    std::vector<std::string> names;
    for (const auto& call : calls) {
      names.push_back(call.name);
      EXPECT_EQ(call.thread, calls.front().thread) << call.name;
    }
    EXPECT_EQ(names, attempt.calls);
    ASSERT_FALSE(calls.empty());
    EXPECT_NE(calls.front().thread, window_.thread);
  }
  EXPECT_EQ(window_.messages.size(), 1u);
  EXPECT_EQ(window_.calls_from_other_threads, 0);
}

TEST_F(TestConnectionTest, PasswordsReachTheDriverWholeWhateverTheyHold) {
  const std::pair<std::u16string, std::u16string> users[] = {
      {u"semi_user", u"a;UID=postgres;b"},
      {u"brace_user", u"p}w{d}"},
      {u"equals_user", u"x=y=z"},
      {u"blank_user", u"  padded  "},
      {u"japanese_user", u"パスワード１２３"},
  };
  for (const auto& [user, password] : users) {
    EXPECT_EQ(TestConnection(machine_.run(), S::ODBCDRIVER_SQLSERVER, window_, user, password,
                             false, Product(u"localhost", true)),
              1)
        << text::ToUtf8(user) << "\n"
        << LogText();
  }
}

TEST_F(TestConnectionTest, WindowsSignInSendsNoUserAndIsTrusted) {
  // Without UID the driver signs in as PGUSER, whom the server trusts: a Windows login. The
  // user and password given are not used (a wrong password would fail the test otherwise).
  EXPECT_EQ(TestConnection(machine_.run(), S::ODBCDRIVER_SQLNCLI10, window_, u"kx_user", u"wrong",
                           false, Product(u"localhost", false, products::FORM_STANDALONE)),
            1);
  EXPECT_EQ(Log(),
            text::ToCp932(u"\t接続テスト[SQL Server Native Client 10.0]\r\n\t接続テスト 成功\r\n"));
}

TEST_F(TestConnectionTest, DriverServerAndDatabaseFailuresAreTheDriversOwn) {
  // A name no test machine registers (unixODBC keeps a driver it has loaded once for the
  // rest of the process, so a name registered earlier would still be found).
  EXPECT_EQ(TestConnection(machine_.run(), S::ODBCDRIVER_SQLNCLI11, window_, u"kx_user", u"kx-pass",
                           false, Product(u"localhost", true)),
            0);
  EXPECT_NE(LogText().find("State : [01000]"), std::string::npos) << LogText();
  EXPECT_NE(LogText().find("Can't open lib 'SQL Server Native Client 11.0'"), std::string::npos);

  products::tagProductsEx missing_database = Product(u"localhost", true);
  (void)products::SetField(missing_database.szHead, u"ZZ");
  EXPECT_EQ(TestConnection(machine_.run(), S::ODBCDRIVER_SQLSERVER, window_, u"kx_user", u"kx-pass",
                           false, missing_database),
            0);
  EXPECT_NE(LogText().find("database \"ZZCOMMON\" does not exist"), std::string::npos) << LogText();

  EXPECT_EQ(TestConnection(machine_.run(), S::ODBCDRIVER_SQLSERVER, window_, u"kx_user", u"kx-pass",
                           false, Product(u"SRV01\\INST", true)),
            0);
  // The client library's own words, in the language of the PC; the name is quoted whole.
  EXPECT_NE(LogText().find("\"SRV01\\INST\""), std::string::npos) << LogText();
}

TEST_F(TestConnectionTest, AnEmptyServerIsMinusOne) {
  EXPECT_EQ(TestConnection(machine_.run(), S::ODBCDRIVER_SQLSERVER, window_, u"", u"", false,
                           Product(u"", true)),
            0);
  EXPECT_EQ(Log(), text::ToCp932(u"\t接続テスト[SQL Server]\r\n\t接続テスト 失敗[-1][]\r\n"));
}

// A closed port and a listener that never answers: both fail, in bounded time.
TEST_F(TestConnectionTest, AnUnreachableServerFailsInBoundedTime) {
#ifdef _WIN32
  GTEST_SKIP() << "the port is the driver's environment, which a program under Wine cannot change";
#else
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string silent_port = std::to_string(ntohs(address.sin_port));
  const std::string real_port = std::getenv("PGPORT");

  const int closed = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in closed_address{};
  closed_address.sin_family = AF_INET;
  closed_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(closed, reinterpret_cast<sockaddr*>(&closed_address), sizeof closed_address);
  length = sizeof closed_address;
  ::getsockname(closed, reinterpret_cast<sockaddr*>(&closed_address), &length);
  const std::string closed_port = std::to_string(ntohs(closed_address.sin_port));
  ::close(closed);  // bound once, now nobody listens there

  // A closed port is refused; a server that never answers is given up by the login
  // time-out that every attempt sets (the driver says its time-out expired), also without
  // the tests' libpq time-out. Without one, the attempt would wait for ever.
  const char* libpq_timeout = std::getenv("PGCONNECT_TIMEOUT");
  const std::string kept_timeout = libpq_timeout != nullptr ? libpq_timeout : "";
  ::unsetenv("PGCONNECT_TIMEOUT");
  for (const std::string& port : {closed_port, silent_port}) {
    ::setenv("PGPORT", port.c_str(), 1);
    const testing::HangGuard guard("a test connection to port " + port);
    EXPECT_EQ(TestConnection(machine_.run(), S::ODBCDRIVER_SQLSERVER, window_, u"kx_user",
                             u"kx-pass", false, Product(u"127.0.0.1", true)),
              0);
  }
  EXPECT_NE(LogText().find("timeout expired"), std::string::npos);
  if (!kept_timeout.empty()) ::setenv("PGCONNECT_TIMEOUT", kept_timeout.c_str(), 1);
  ::setenv("PGPORT", real_port.c_str(), 1);
  ::close(listener);
  EXPECT_NE(LogText().find("State : [08001]"), std::string::npos);
#endif
}

}  // namespace
}  // namespace brevark::connect
