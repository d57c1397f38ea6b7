// The test connection of the Windows program through the PC's ODBC driver manager: under
// Wine that is Wine's odbc32, which hands each call to unixODBC and the 32-bit psqlODBC
// registered under the SQL Server driver names, in front of the test database.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/connect/test_connection.h"
#include "core/odbcenv/driver_inventory.h"
#include "platform/win32/win32_platform.h"

namespace brevark::connect {
namespace {

using S = settings::CSQLConnectSetting;

class Win32ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("BREVARK_TEST_DATABASE") == nullptr) GTEST_SKIP() << "no test database";
  }

  // The result of a test connection to the product database XXCOMMON on 127.0.0.1.
  int Connect(settings::OptionalText user, settings::OptionalText password) {
    S setting;
    (void)setting.SetServer(u"127.0.0.1");
    (void)setting.SetDriver(u"SQL Server Native Client 10.0");
    TestHandles handles;
    error_ = u"";
    const int result =
        OpenTestConnection(ports_, setting, &handles, user, password, u"XXCOMMON", error_, true, 1);
    CloseTestConnection(ports_.odbc, handles);
    return result;
  }

  platform::win32::Win32Platform platform_;
  platform::Ports ports_ = platform_.ports();
  std::u16string error_;
};

TEST_F(Win32ConnectionTest, TheRightPasswordConnects) {
  EXPECT_EQ(Connect(u"kx_user", u"kx-pass"), 0) << std::string(error_.begin(), error_.end());
}

TEST_F(Win32ConnectionTest, AWrongPasswordIsRefusedWithItsState) {
  EXPECT_EQ(Connect(u"kx_user", u"wrong"), -101);
  EXPECT_EQ(error_.rfind(u"State : [08001]", 0), 0u);
}

TEST_F(Win32ConnectionTest, TheTrustedSignInNeedsNoUser) {
  EXPECT_EQ(Connect(std::nullopt, std::nullopt), 0);
}

TEST_F(Win32ConnectionTest, TheInstallerListsTheSqlServerNames) {
  EXPECT_TRUE(odbcenv::IsDriverInstalled(ports_.odbc, S::ODBCDRIVER_SQLNCLI10));
  EXPECT_TRUE(odbcenv::IsDriverInstalled(ports_.odbc, S::ODBCDRIVER_SQLSERVER));
  EXPECT_FALSE(odbcenv::IsDriverInstalled(ports_.odbc, S::ODBCDRIVER_SQLNCLI11));
}

}  // namespace
}  // namespace brevark::connect
