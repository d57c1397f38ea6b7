// Driver packages installed by real installer processes from a program folder of the
// test's own, whose packages the test can spoil.
#include "core/odbcenv/driver_packages.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/odbcenv/driver_inventory.h"
#include "tests/fakes/fake_window.h"
#include "tests/support/run_machine.h"
#include "text/codepage.h"

namespace brevark::odbcenv {
namespace {

using S = settings::CSQLConnectSetting;
namespace fs = std::filesystem;

class DriverPackagesTest : public ::testing::Test {
 protected:
  explicit DriverPackagesTest(bool is64 = true) : machine_(MachineIni(is64)) {}
  static std::string MachineIni(bool is64) {
    std::string ini = testing::RunMachineIni();
    if (!is64) ini.replace(ini.find("Is64Bit=1"), 9, "Is64Bit=0");
    return ini;
  }
  void SetUp() override {
    ::setenv("BREVARK_MACHINE", machine_.root().c_str(), 1);
    programs_ = machine_.root() / "programs";
    fs::create_directories(programs_);
    fs::copy(BREVARK_PROGRAM_DIR "/ODBC", programs_ / "ODBC", fs::copy_options::recursive);
    fs::copy(BREVARK_PROGRAM_DIR "/SNAC", programs_ / "SNAC", fs::copy_options::recursive);
    fs::copy_file(BREVARK_PROGRAM_DIR "/brevark-reg", programs_ / "brevark-reg");
    machine_.SetProgramFile(programs_ / "brevark");
    testing::RegisterOdbcDrivers({u"SQL Server"});
    ASSERT_TRUE(machine_.app().m_log.Prepare(window_));
  }
  void TearDown() override {
    testing::RegisterOdbcDrivers({});
    ::unsetenv("BREVARK_MACHINE");
  }
  void Spoil(const fs::path& package, const std::string& outcome) {
    std::string text = testing::ReadFile(package);
    text.replace(text.find("Outcome=install"), 15, "Outcome=" + outcome);
    testing::WriteFile(package, text);
  }
  std::u16string Log() {
    return text::FromCp932(
        testing::ReadFile(machine_.Host(u"C:\\ProgramData\\TARNIK\\Brevark\\Log.txt")));
  }

  testing::TestApp machine_;
  testing::FakeWindow window_;
  fs::path programs_;
};

TEST_F(DriverPackagesTest, ARuntimeThatIsThereIsNotInstalledAgain) {
  testing::MachineBuilder registry(machine_.root());
  registry.Value(u"SOFTWARE\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x64",
                 u"\"Major\"=dword:0000000e");
  registry.Build();
  window_.rows = {{u"会計XJ", u""}};
  EXPECT_EQ(InstallDriverPackage(machine_.run(), S::ODBCDRIVER_ODBC17, 0, window_), 1);
  EXPECT_EQ(
      Log(),
      u"\tインストール開始[Microsoft ODBC Driver 17 for SQL Server]\r\n\tインストール 成功\r\n");
  EXPECT_EQ(window_.rows[0].second, u"");
  EXPECT_TRUE(IsDriverInstalled(machine_.ports().odbc, S::ODBCDRIVER_ODBC17));
}

TEST_F(DriverPackagesTest, AnInstallerThatInstallsNothingOrFailsIsAFailure) {
  window_.rows = {{u"会計XJ", u""}};
  Spoil(programs_ / "SNAC/100SP3/x64/sqlncli.msi", "nothing");
  Spoil(programs_ / "SNAC/90SP4/x64/sqlncli.msi", "fail");
  EXPECT_EQ(InstallDriverPackage(machine_.run(), S::ODBCDRIVER_SQLNCLI10, 0, window_), 0);
  EXPECT_EQ(window_.rows[0].second,
            u"[SQL Server 2008 Native Client] のインストールが正常に終了していません。");
  EXPECT_EQ(InstallDriverPackage(machine_.run(), S::ODBCDRIVER_SQLNCLI, 0, window_), 0);
  EXPECT_EQ(window_.rows[0].second,
            u"[SQL Server Native Client] のインストールが正常に終了していません。");
  EXPECT_EQ(Log(),
            u"\tインストール開始[SQL Server 2008 Native Client]\r\n\tインストール 失敗\r\n"
            u"\tインストール開始[SQL Server Native Client]\r\n\tインストール 失敗\r\n");
  EXPECT_EQ(window_.messages.size(), 2u);  // each was announced all the same
}

TEST_F(DriverPackagesTest, AMissingPackageFolderIsAnnouncedAndFails) {
  fs::remove_all(programs_ / "ODBC");
  window_.rows = {{u"会計XJ", u""}};
  EXPECT_EQ(InstallDriverPackage(machine_.run(), S::ODBCDRIVER_ODBC17, 0, window_), 0);
  ASSERT_EQ(window_.messages.size(), 1u);
  EXPECT_EQ(window_.messages[0].text,
            u"[Microsoft Visual C++ 2017 Redistributable] のインストールを行います。\n"
            u"再起動が発生した場合、このツールを再度実行してください。");
  EXPECT_EQ(
      window_.rows[0].second,
      u"[Microsoft Visual C++ 2017 Redistributable] のインストールが正常に終了していません。");
  EXPECT_EQ(
      Log(),
      u"\tインストール[Microsoft Visual C++ 2017 Redistributable]\r\n\tインストール 失敗\r\n");
}

TEST_F(DriverPackagesTest, KindsWithoutAPackageInstallNothing) {
  window_.rows = {{u"会計XJ", u"text"}};
  for (int kind : {S::ODBCDRIVER_SQLNCLI11, S::ODBCDRIVER_ODBC11, S::ODBCDRIVER_ODBC13}) {
    EXPECT_EQ(InstallDriverPackage(machine_.run(), kind, 0, window_), 1);
    EXPECT_EQ(window_.rows[0].second, u"");
  }
  EXPECT_EQ(Log(), u"");
  EXPECT_TRUE(window_.messages.empty());
}

class ThirtyTwoBitPackagesTest : public DriverPackagesTest {
 protected:
  // The test framework creates fixtures without arguments, so the 32-bit machine needs a class of
  // its own.
  ThirtyTwoBitPackagesTest() : DriverPackagesTest(false) {}
};

TEST_F(ThirtyTwoBitPackagesTest, TakesTheX86Files) {
  fs::remove_all(programs_ / "SNAC/100SP3/x64");
  window_.rows = {{u"会計XJ", u""}};
  EXPECT_EQ(InstallDriverPackage(machine_.run(), S::ODBCDRIVER_SQLNCLI10, 0, window_), 1);
  EXPECT_TRUE(IsDriverInstalled(machine_.ports().odbc, S::ODBCDRIVER_SQLNCLI10));
  EXPECT_FALSE(IsWow64(machine_.ports().system));
}

}  // namespace
}  // namespace brevark::odbcenv
