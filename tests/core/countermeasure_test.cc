// The countermeasure run from the run message to its closing message, on machines with a
// real registry file, settings file, driver packages, elevated registry command and a real
// database behind the drivers.
#include "core/app/countermeasure.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/app/assessment.h"
#include "core/app/dialog_steps.h"
#include "core/common/messages.h"
#include "core/odbcenv/snac_repair.h"
#include "core/settings/settings_file.h"
#include "platform/common/reg_file.h"
#include "tests/fakes/fake_window.h"
#include "tests/support/held_file.h"
#include "tests/support/run_machine.h"
#include "text/codepage.h"

namespace brevark::app {
namespace {

using S = settings::CSQLConnectSetting;
using testing::FakeWindow;

constexpr std::u16string_view kQuestion =
    u"2022年11月 Windows Update への対策が必要です。\n実行しますか。";
constexpr std::u16string_view kCompleted = u"2022年11月 Windows Update への対策が完了しました。";
constexpr std::u16string_view kFailed =
    u"2022年11月 Windows Update "
    u"への対策が完了できませんでした。\nサポートセンターにお問い合わせください。";

// A test first describes the PC through builder_, the settings file and the registered drivers,
// then queues the user's answers in window_, and then calls Run(). Afterwards the log, the
// registry file and the settings file are read back from disk, so the checks see what was really
// stored and not what the program holds in memory.
class RunTest : public ::testing::Test {
 protected:
  // The machine's ini is fixed when machine_ is built, so a derived fixture chooses another one
  // through these constructors rather than in SetUp.
  explicit RunTest(bool decline = false) : RunTest(testing::RunMachineIni(decline)) {}
  explicit RunTest(const std::string& machine_ini) : machine_(machine_ini) {}

  // Skipping here leaves out the test body, but TearDown still runs and has to manage without the
  // variable having been set. The variable is part of the environment that child processes
  // inherit, so programs started during a run can find this machine.
  void SetUp() override {
    if (std::getenv("BREVARK_TEST_DATABASE") == nullptr) GTEST_SKIP() << "no test database";
    ::setenv("BREVARK_MACHINE", machine_.root().c_str(), 1);
    machine_.SetProgramFile(std::filesystem::path(BREVARK_PROGRAM_DIR) / "brevark");
  }
  void TearDown() override {
    // Drivers registered by one test would otherwise still be there for the next, which may count
    // on a missing one.
    testing::RegisterOdbcDrivers({});
    ::unsetenv("BREVARK_MACHINE");
  }

  // Starts as the program does (log, discovery, settings, the report) and handles the run
  // message.
  void Run() {
    // Has to come before OnInitDialog, which reads the products from the registry that is written
    // here. A failed ASSERT in this method leaves only Run(), and the calling test goes on with
    // its checks.
    builder_.Build();
    ASSERT_TRUE(dialog_.OnInitDialog());
    // Taken between the start and the run, because Log() uses its length to cut the report off.
    report_ = FullLog();
    ASSERT_EQ(report_.substr(0, 128), std::u16string(128, u'-'));
    OnRunCountermeasure(dialog_);
  }
  std::u16string FullLog() {
    // The log is stored in code page 932 and is converted before it is compared with UTF-16 texts.
    return text::FromCp932(
        testing::ReadFile(machine_.Host(u"C:\\ProgramData\\TARNIK\\Brevark\\Log.txt")));
  }
  // What the run wrote after the start's report.
  std::u16string Log() {
    const std::u16string log = FullLog();
    // The run may only append. If it had rewritten the report, the cut below would fall at a
    // meaningless place.
    EXPECT_EQ(log.substr(0, report_.size()), report_);
    return log.substr(report_.size());
  }
  std::vector<std::u16string> Messages() const {
    std::vector<std::u16string> texts;
    for (const auto& m : window_.messages) texts.push_back(m.text);
    return texts;
  }
  // Loads the file anew on each call. The application's own list is left aside, since it could
  // hold a change that never reached the disk.
  std::vector<S> Stored() {
    std::vector<S> list;
    (void)settings::LoadConnectSettingsRaw(machine_.ports(), list);
    return list;
  }
  // The texts in parentheses stand for a missing key and a missing value, which keeps both apart
  // from a value that is there but empty.
  std::u16string RegistryValue(std::u16string_view key, std::u16string_view name) {
    const auto parsed = platform::ParseRegFile(testing::ReadFile(machine_.root() / "registry.reg"));
    const auto node = parsed.tree.Find(key);
    if (!node) return u"(no key)";
    for (const auto& value : parsed.tree.node(*node).values) {
      if (value.name == name) {
        std::u16string text;
        // The data is UTF-16 with the low byte first: the bytes 31 00 give 0x31 | 0x00 << 8, which
        // is "1". The condition i + 1 < size leaves out a single byte at the end.
        for (std::size_t i = 0; i + 1 < value.data.size(); i += 2) {
          text.push_back(static_cast<char16_t>(value.data[i] | value.data[i + 1] << 8));
        }
        // Cuts the stored terminator off; without one, find gives npos and the whole text is
        // returned.
        return text.substr(0, text.find(u'\0'));
      }
    }
    return u"(no value)";
  }

  // Stays first, because builder_ and dialog_ below are built from it.
  testing::TestApp machine_;
  std::u16string report_;
  testing::MachineBuilder builder_{machine_.root()};
  FakeWindow window_;
  BrevarkSteps steps_;
  CBrevarkDlg dialog_{machine_.app(), window_, steps_};
};

TEST_F(RunTest, NothingAffectedSaysSoAndLogsNothing) {
  // The key is there but holds no programs, so no product is found and the question is never
  // asked: the one message is already the final one.
  builder_.Key(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths");
  Run();
  EXPECT_EQ(Messages(),
            std::vector<std::u16string>{u"2022年11月 Windows Update の影響はありません。"});
  EXPECT_EQ(window_.status, u"すべての製品で対策済みです。");
  EXPECT_EQ(Log(), u"");
  EXPECT_TRUE(window_.close_states.empty());
}

TEST_F(RunTest, TheTypicalEvent) {
  testing::AddRunProduct(builder_, {});
  // The setting names localhost and the product (local). Both mean this PC, so the setting is
  // found for the product, and saving changes that entry instead of adding a second one.
  testing::WriteSettings(machine_, {{u"localhost", u"SQL Server"}});
  testing::RegisterOdbcDrivers({u"SQL Server", u"SQL Server Native Client 10.0"});
  // Only the question needs an answer; the closing message just informs.
  window_.answers = {common::MessageAnswer::kYes};
  Run();
  EXPECT_EQ(Log(),
            u"開始[会計XJ]\r\n"
            u"\tドライバー設定開始[SQL Server Native Client 10.0]\r\n"
            u"\t接続テスト[SQL Server Native Client 10.0]\r\n"
            u"\t接続テスト 成功\r\n"
            u"\t接続設定更新[(local)\t\tSQL Server Native Client 10.0\t]\r\n"
            u"\t接続設定更新 成功\r\n");
  EXPECT_EQ(Messages(),
            (std::vector<std::u16string>{std::u16string(kQuestion), std::u16string(kCompleted)}));
  ASSERT_EQ(window_.rows.size(), 1u);
  EXPECT_EQ(window_.rows[0].second, u"対策済みです。");
  EXPECT_EQ(window_.status, u"すべての製品で対策済みです。");
  // Closing the window is blocked when the work begins and allowed again at its end.
  EXPECT_EQ(window_.close_states, (std::vector<bool>{false, true}));
  ASSERT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Stored()[0].server(), u"(local)");  // as the log names it
  EXPECT_EQ(Stored()[0].driver(), u"SQL Server Native Client 10.0");
  // The one test connection ran aside; all the window was shown came from its own thread.
  EXPECT_EQ(window_.asides, 1);
  EXPECT_EQ(window_.calls_from_other_threads, 0);
}

// Another run (the window, brevark-run or brevark-undo) holds the PC's run lock: this one
// says so after the question and changes nothing.
TEST_F(RunTest, AnotherRunAtWorkLeavesThePcAsItIs) {
  testing::AddRunProduct(builder_, {});
  testing::WriteSettings(machine_, {{u"localhost", u"SQL Server"}});
  testing::RegisterOdbcDrivers({u"SQL Server", u"SQL Server Native Client 10.0"});
  // Lives until the end of the test, so the lock is held during the whole of Run(). It lies on
  // C:\ProgramData itself, not on the settings file.
  const testing::HeldFile other_run(machine_.Host(u"C:\\ProgramData"));
  window_.answers = {common::MessageAnswer::kYes};
  Run();
  EXPECT_EQ(Messages(),
            (std::vector<std::u16string>{std::u16string(kQuestion),
                                         std::u16string(common::kAnotherRunIsWorking)}));
  EXPECT_EQ(Log(), u"");
  // The lock is tried before closing is blocked, so a run that is turned away has nothing to undo
  // in the window.
  EXPECT_TRUE(window_.close_states.empty());
  EXPECT_EQ(Stored()[0].driver(), u"SQL Server");
}

TEST_F(RunTest, ASaveThatFailsEndsAsNotComplete) {
  testing::AddRunProduct(builder_, {});
  testing::WriteSettings(machine_, {{u"localhost", u"SQL Server"}});
  testing::RegisterOdbcDrivers({u"SQL Server", u"SQL Server Native Client 10.0"});
  const auto settings = machine_.Host(u"C:\\ProgramData\\TARNIK\\Linkwright\\Setting.ini");
  // The file can still be read, so the start loads the setting as usual and only the save at the
  // end of the run fails.
  std::filesystem::permissions(settings, std::filesystem::perms::owner_read);
  window_.answers = {common::MessageAnswer::kYes};
  Run();
  EXPECT_NE(Log().find(u"\t接続設定更新 失敗[-3131]\r\n"), std::u16string::npos);
  EXPECT_EQ(window_.rows[0].second,
            u"接続設定を保存できませんでした。[-3131][5][SQL Server Native Client 10.0]");
  EXPECT_EQ(Messages().back(), kFailed);
  EXPECT_NE(window_.status, u"すべての製品で対策済みです。");
  EXPECT_EQ(Stored()[0].driver(), u"SQL Server");
  // The judgement uses the settings in memory, so these must not keep the new driver after the
  // failed save; otherwise the product would pass for cured.
  EXPECT_TRUE(IsAffected(machine_.run(), machine_.app().m_products[0]));
}

// No drivers are registered, as the run must stop at the question, before it looks for one.
TEST_F(RunTest, NoAnswerChangesNothing) {
  testing::AddRunProduct(builder_, {});
  testing::WriteSettings(machine_, {{u"localhost", u"SQL Server"}});
  window_.answers = {common::MessageAnswer::kNo};
  Run();
  EXPECT_EQ(Log(), u"");
  EXPECT_TRUE(window_.close_states.empty());
  EXPECT_EQ(window_.status, u"");
  EXPECT_EQ(window_.rows[0].second, u"");
  EXPECT_EQ(Stored()[0].driver(), u"SQL Server");
}

TEST_F(RunTest, ACancelledSignInEndsTheRun) {
  testing::AddRunProduct(builder_, {.corvel_sign_in = true});
  testing::WriteSettings(machine_, {{u"localhost", u"SQL Server"}});
  testing::RegisterOdbcDrivers({u"SQL Server", u"SQL Server Native Client 10.0"});
  window_.answers = {common::MessageAnswer::kYes};
  // An empty optional is the user's Cancel. It is the only queued answer, so a second dialog would
  // not be expected.
  window_.sign_in_answers = {std::nullopt};
  Run();
  ASSERT_EQ(window_.sign_ins.size(), 1u);
  EXPECT_EQ(window_.sign_ins[0].user, u"taro");  // the Windows user to start with
  EXPECT_EQ(window_.sign_ins[0].password, u"");
  EXPECT_EQ(window_.sign_ins[0].product, u"会計XJ");
  // The log ends with the cancel and shows no connection test: signing in comes before any driver
  // is tried.
  EXPECT_EQ(Log(), u"開始[会計XJ]\r\n\tCorvel認証ログイン\r\n\tCorvel認証ログイン キャンセル\r\n");
  EXPECT_EQ(window_.rows[0].second, u"ログインをキャンセルしました。");
  EXPECT_EQ(Messages().back(),
            u"キャンセルしました。\n2022年11月 Windows Update への対策が完了していません。");
  // The flag outlasts the run, while closing the window is allowed again as after any other end.
  EXPECT_EQ(dialog_.m_bLoginCancelled, 1);
  EXPECT_EQ(window_.close_states, (std::vector<bool>{false, true}));
}

TEST_F(RunTest, SignInAsksAgainAndTheNextProductGetsTheSameCredentials) {
  testing::AddRunProduct(builder_, {.corvel_sign_in = true});
  testing::AddRunProduct(builder_, testing::kSignInProduct);
  testing::WriteSettings(machine_, {{u"localhost", u"SQL Server"}, {u"127.0.0.1", u"SQL Server"}});
  testing::RegisterOdbcDrivers({u"SQL Server", u"SQL Server Native Client 10.0"});
  window_.answers = {common::MessageAnswer::kYes};
  // Four dialogs are expected. The blank user is turned down without a test, the wrong password
  // fails in the test, the third answer works for the first product, and the fourth confirms it
  // for the second.
  window_.sign_in_answers = {common::MainWindow::Credentials{u"  ", u"x"},
                             common::MainWindow::Credentials{u"kx_user  ", u"wrong "},
                             common::MainWindow::Credentials{u"kx_user", u"kx-pass"},
                             common::MainWindow::Credentials{u"kx_user", u"kx-pass"}};
  Run();
  // Empty user: the short message; wrong password: the test's message; then it works.
  ASSERT_GE(window_.messages.size(), 4u);
  // Message 0 is the question, so the answers' messages start at 1.
  EXPECT_EQ(window_.messages[1].text, u"ユーザー名、またはパスワードが間違っています。");
  // rfind with position 0 checks only how the text begins; what the driver says after the state is
  // left open.
  EXPECT_EQ(text::ToUtf8(window_.messages[2].text)
                .rfind("ユーザー名、またはパスワードが間違っています。\n\nState : [08001]", 0),
            0u);
  ASSERT_EQ(window_.sign_ins.size(), 4u);
  EXPECT_EQ(window_.sign_ins[2].user, u"kx_user");  // the values entered last come back
  // The answer was "wrong " with a space at its end; the dialog gets it back trimmed.
  EXPECT_EQ(window_.sign_ins[2].password, u"wrong");
  // The second product's dialog opens with what worked for the first.
  EXPECT_EQ(window_.sign_ins[3].product, u"給与XJ");
  EXPECT_EQ(window_.sign_ins[3].user, u"kx_user");
  EXPECT_EQ(window_.sign_ins[3].password, u"kx-pass");
  EXPECT_EQ(window_.rows[0].second, u"対策済みです。");
  EXPECT_EQ(window_.rows[1].second, u"対策済みです。");
  EXPECT_EQ(Messages().back(), kCompleted);
  const std::u16string log = Log();
  // Neither the refused password nor the working one may appear in the log.
  EXPECT_EQ(log.find(u"wrong"), std::u16string::npos);
  EXPECT_EQ(log.find(u"kx-pass"), std::u16string::npos);
  // The sign-in is tried with the driver in use so far, SQL Server, before a new driver is chosen,
  // so a failure at this point is about the credentials.
  EXPECT_NE(
      log.find(u"\tCorvel認証ログイン\r\n\t接続テスト[SQL Server]\r\n\t接続テスト 失敗[-101]"),
      std::u16string::npos);
}

TEST_F(RunTest, AMissingDriverIsInstalledWithItsRuntimeFirst) {
  testing::AddRunProduct(builder_, {});
  testing::WriteSettings(machine_, {{u"localhost", u"SQL Server"}});
  // Only the affected driver is registered. With no other one to change to, the run has to install
  // one.
  testing::RegisterOdbcDrivers({u"SQL Server"});
  window_.answers = {common::MessageAnswer::kYes};
  Run();
  // The driver's package comes after the runtime's, and the connection test names the driver that
  // has just been installed. The setting is stored only after that test has succeeded.
  EXPECT_EQ(Log(),
            u"開始[会計XJ]\r\n"
            u"\tインストール[Microsoft Visual C++ 2017 Redistributable]\r\n"
            u"\tインストール 成功\r\n"
            u"\tインストール開始[Microsoft ODBC Driver 17 for SQL Server]\r\n"
            u"\tインストール 成功\r\n"
            u"\tドライバー設定開始[ODBC Driver 17 for SQL Server]\r\n"
            u"\t接続テスト[ODBC Driver 17 for SQL Server]\r\n"
            u"\t接続テスト 成功\r\n"
            u"\t接続設定更新[(local)\t\tODBC Driver 17 for SQL Server\t]\r\n"
            u"\t接続設定更新 成功\r\n");
  // The notice before each package warns of a restart, so the user knows to start the tool again.
  EXPECT_EQ(Messages(),
            (std::vector<std::u16string>{
                std::u16string(kQuestion),
                u"[Microsoft Visual C++ 2017 Redistributable] のインストールを行います。\n"
                u"再起動が発生した場合、このツールを再度実行してください。",
                u"[Microsoft ODBC Driver 17 for SQL Server] のインストールを行います。\n"
                u"再起動が発生した場合、このツールを再度実行してください。",
                std::u16string(kCompleted)}));
  // The row shows this text only while the package is at work and is overwritten later, so the
  // history of the row is searched instead of its last text.
  EXPECT_NE(std::find(window_.row_history.begin(), window_.row_history.end(),
                      u"[Microsoft ODBC Driver 17 for SQL Server] のインストール中。"),
            window_.row_history.end());
  // Read from the registry file, as proof that the runtime's package ran and was not just logged.
  EXPECT_EQ(
      RegistryValue(u"SOFTWARE\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x64", u"Installed"),
      u"1");
}

TEST_F(RunTest, AnOldLibraryIsMovedThroughTheRegistry) {
  testing::AddRunProduct(builder_, {.library = "kxl_1.dll"});
  testing::SetSnacVersion(builder_, u"8.0.0.0");
  testing::RegisterOdbcDrivers({u"SQL Server", u"SQL Server Native Client 10.0"});
  window_.answers = {common::MessageAnswer::kYes};
  Run();
  EXPECT_EQ(
      Log(),
      u"開始[会計XJ]\r\n"
      u"\tドライバー設定開始[SQL Server Native Client 10.0]\r\n"
      u"\t接続テスト[SQL Server Native Client 10.0]\r\n"
      u"\t接続テスト 成功\r\n"
      u"\tレジストリ設定[/c C:\\Windows\\System32\\reg.exe add HKLM\\SOFTWARE\\Microsoft\\SNAC "
      u"/v _InstalledVersion /t REG_SZ /d \"8.0.0.0\" /f & C:\\Windows\\System32\\reg.exe add "
      u"HKLM\\SOFTWARE\\Microsoft\\SNAC /v InstalledVersion /t REG_SZ /d \"10.0.0.0\" /f]\r\n"
      u"\tレジストリ設定 成功\r\n");
  // The former version is kept under the name with the underscore. Both writes go in one command
  // line, so there is one elevated command for the two.
  EXPECT_EQ(RegistryValue(u"SOFTWARE\\Microsoft\\SNAC", u"InstalledVersion"), u"10.0.0.0");
  EXPECT_EQ(RegistryValue(u"SOFTWARE\\Microsoft\\SNAC", u"_InstalledVersion"), u"8.0.0.0");
  EXPECT_EQ(window_.rows[0].second, u"対策済みです。");
  EXPECT_EQ(Messages().back(), kCompleted);
  // The settings file is not even created, since this library would not follow it.
  EXPECT_FALSE(
      std::filesystem::exists(machine_.Host(u"C:\\ProgramData\\TARNIK\\Linkwright\\Setting.ini")));
}

TEST_F(RunTest, TheNewestLibraryIsTreatedFirst) {
  // The product with the old library is added first, so the order found in the log is not simply
  // the order of adding.
  testing::AddRunProduct(builder_, {.display_name = u"会計XJ 旧", .library = "kxl_1.dll"});
  testing::AddRunProduct(builder_, {.app_paths_name = u"KY.EXE",
                                    .folder = u"C:\\Corvel\\KY",
                                    .display_name = u"給与XJ 新",
                                    .head = u"KY",
                                    .library = "kxl_4.dll",
                                    .guid = u"22222222-2222-3333-4444-555555555555"});
  testing::RegisterOdbcDrivers({u"SQL Server", u"SQL Server Native Client 10.0"});
  window_.answers = {common::MessageAnswer::kYes};
  Run();
  const std::u16string log = Log();
  ASSERT_NE(log.find(u"開始[給与XJ 新]"), std::u16string::npos) << text::ToUtf8(log);
  // The level-4 product goes first; its registry-free store cures nothing for the other.
  EXPECT_LT(log.find(u"開始[給与XJ 新]"), log.find(u"開始[会計XJ 旧]"));
}

// The same PC, except that the request for elevated rights is turned down.
class DeclinedRunTest : public RunTest {
 protected:
  DeclinedRunTest() : RunTest(true) {}
};

TEST_F(DeclinedRunTest, ADeclinedElevationIsAFailedStore) {
  testing::AddRunProduct(builder_, {.library = "kxl_1.dll"});
  testing::RegisterOdbcDrivers({u"SQL Server", u"SQL Server Native Client 10.0"});
  window_.answers = {common::MessageAnswer::kYes};
  Run();
  // The code -1 says that the command did not run; the driver named is the one that passed its
  // test but could not be stored.
  EXPECT_EQ(window_.rows[0].second,
            u"接続設定を保存できませんでした。[-1][SQL Server Native Client 10.0]");
  EXPECT_NE(Log().find(u"\tレジストリ設定 失敗\r\n"), std::u16string::npos);
  EXPECT_EQ(Messages().back(), kFailed);
  // Not even the key may exist, as a declined command has written nothing.
  EXPECT_EQ(RegistryValue(u"SOFTWARE\\Microsoft\\SNAC", u"InstalledVersion"), u"(no key)");
}

// A command interpreter that ends without writing anything, as a reg.exe that failed does.
std::string IdleInterpreterIni() {
  std::string ini = testing::RunMachineIni(false);
  const std::size_t at = ini.find("CommandInterpreter=");
  // Only this one entry changes: the text from its name up to the line end is replaced, and the
  // line end stays. The entry has to be there, since with npos as the position replace throws.
  // /bin/true ends with success and does nothing.
  return ini.replace(at, ini.find("\r\n", at) - at, "CommandInterpreter=Z:/bin/true");
}

class IdleInterpreterRunTest : public RunTest {
 protected:
  IdleInterpreterRunTest() : RunTest(IdleInterpreterIni()) {}
};

// The command's end is not its success: the values are read back.
TEST_F(IdleInterpreterRunTest, ACommandThatLeftTheValueAsItWasIsAFailedStore) {
  testing::AddRunProduct(builder_, {.library = "kxl_1.dll"});
  testing::SetSnacVersion(builder_, u"8.0.0.0");
  testing::RegisterOdbcDrivers({u"SQL Server", u"SQL Server Native Client 10.0"});
  window_.answers = {common::MessageAnswer::kYes};
  Run();
  // The code -2 sets this apart from the declined command with its -1: here the command ran, but
  // the value read back is not the one asked for.
  EXPECT_EQ(window_.rows[0].second,
            u"接続設定を保存できませんでした。[-2][SQL Server Native Client 10.0]");
  const std::u16string log = Log();
  // The brackets hold what was read back. The saved copy is missing, hence the empty pair, and
  // InstalledVersion below still shows 8.0.0.0.
  EXPECT_NE(log.find(u"\t_InstalledVersion 保存 失敗[]\r\n"), std::u16string::npos)
      << text::ToUtf8(log);
  EXPECT_NE(log.find(u"\tレジストリ設定 失敗[8.0.0.0]\r\n"), std::u16string::npos);
  EXPECT_EQ(log.find(u"\tレジストリ設定 成功"), std::u16string::npos);
  EXPECT_EQ(Messages().back(), kFailed);
}

TEST(SnacRepairCommand, SavesOnlyAPlainVersionOnce) {
  testing::TestApp machine;
  struct Case {
    std::vector<std::u16string> values;
    int kind;
    std::optional<std::u16string> command;
  };
  const std::u16string reg = u"C:\\Windows\\System32\\reg.exe";
  const std::u16string set =
      reg + u" add HKLM\\SOFTWARE\\Microsoft\\SNAC /v InstalledVersion /t REG_SZ /d ";
  const std::u16string save =
      reg + u" add HKLM\\SOFTWARE\\Microsoft\\SNAC /v _InstalledVersion /t REG_SZ /d ";
  const Case cases[] = {
      {{u"\"InstalledVersion\"=\"10.0.0.0\""},
       S::ODBCDRIVER_SQLSERVER,
       u"/c " + save + u"\"10.0.0.0\" /f & " + set + u"\"0.0.0.0\" /f"},
      {{u"\"InstalledVersion\"=\"0.0.0.0\"", u"\"_InstalledVersion\"=\"10.0.0.0\""},
       S::ODBCDRIVER_SQLNCLI,
       u"/c " + set + u"\"9.0.0.0\" /f"},
      {{}, S::ODBCDRIVER_SQLNCLI10, u"/c " + set + u"\"10.0.0.0\" /f"},
      {{u"\"InstalledVersion\"=\"10\\\" & calc & \\\"\""},
       S::ODBCDRIVER_SQLNCLI10,
       u"/c " + set + u"\"10.0.0.0\" /f"},
      {{u"\"InstalledVersion\"=\"10.0 beta\""},
       S::ODBCDRIVER_SQLNCLI10,
       u"/c " + set + u"\"10.0.0.0\" /f"},
      {{u"\"InstalledVersion\"=\"10.0.0.0\""}, S::ODBCDRIVER_ODBC17, std::nullopt},
  };
  for (const Case& c : cases) {
    testing::MachineBuilder registry(machine.root());
    registry.Key(u"SOFTWARE\\Microsoft");
    for (const auto& value : c.values) registry.Value(u"SOFTWARE\\Microsoft\\SNAC", value);
    registry.Build();
    EXPECT_EQ(odbcenv::SnacRepairCommand(machine.ports(), c.kind), c.command);
  }
  FakeWindow window;
  // Without a command for the driver the repair itself gives up with -1.
  EXPECT_EQ(odbcenv::RepairSnacVersion(machine.run(), S::ODBCDRIVER_ODBC17, window), -1);
}

}  // namespace
}  // namespace brevark::app
