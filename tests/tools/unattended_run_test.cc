// brevark-run's run over a started application, on machines with a real registry file,
// settings file and a real database behind the drivers: who is left out, who is treated,
// and what each outcome says.
#include "tools/run/unattended_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "core/app/dialog_steps.h"
#include "core/settings/settings_file.h"
#include "tests/support/held_file.h"
#include "tests/support/run_machine.h"
#include "tools/run/run_texts.h"

namespace brevark::tools {
namespace {

// Each test gets its own machine with two products, both starting on the driver "SQL Server", so a
// changed entry in the stored settings shows which product was treated.
class UnattendedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once, so without the variable nothing is built or
    // registered and the test body does not run. TearDown still does.
    if (std::getenv("BREVARK_TEST_DATABASE") == nullptr) GTEST_SKIP() << "no test database";
    machine_.SetProgramFile(std::filesystem::path(BREVARK_PROGRAM_DIR) / "brevark");
    // 会計XJ signs in with Windows, 給与XJ with its own accounts, on servers of their own.
    testing::AddRunProduct(builder_, {});
    testing::AddRunProduct(builder_, testing::kSignInProduct);
    builder_.Build();
    testing::WriteSettings(machine_,
                           {{u"localhost", u"SQL Server"}, {u"127.0.0.1", u"SQL Server"}});
    testing::RegisterOdbcDrivers({u"SQL Server", u"SQL Server Native Client 10.0"});
  }
  // RegisterOdbcDrivers is handed no member of the fixture, so destroying the fixture cannot undo
  // it. The empty list takes its place.
  void TearDown() override { testing::RegisterOdbcDrivers({}); }

  // Starts the dialog as the application would, then hands it to RunUnattended. An empty optional
  // means that no run took place, which differs from a run with no outcomes.
  std::optional<std::vector<ProductOutcome>> Run(bool yes,
                                                 const CredentialsFile& credentials = {}) {
    ConsoleWindow window(yes, credentials.sign_ins, progress_);
    app::CBrevarkDlg dialog(machine_.app(), window, steps_);
    // An ASSERT cannot be used in a function that returns a value, so a failed start is recorded
    // and the run still follows.
    EXPECT_TRUE(dialog.OnInitDialog());
    return RunUnattended(dialog, window, credentials, yes, progress_);
  }
  // Reads the settings back through the machine's ports, so the tests compare what was stored and
  // not what the dialog holds. A load that yields no entries fails the comparisons, which expect
  // two.
  std::vector<std::u16string> StoredDrivers() {
    std::vector<settings::CSQLConnectSetting> list;
    (void)settings::LoadConnectSettingsRaw(machine_.ports(), list);
    std::vector<std::u16string> drivers;
    for (const auto& setting : list) drivers.push_back(setting.driver());
    return drivers;
  }

  // Declared before builder_, which is built from this machine's root.
  testing::TestApp machine_{testing::RunMachineIni()};
  testing::MachineBuilder builder_{machine_.root()};
  app::BrevarkSteps steps_;
  std::ostringstream progress_;
};

// (name, state, code, after, outcome) of each product, in the order of the result.
using Seen =
    std::vector<std::tuple<std::u16string, std::string, int, std::u16string, std::u16string>>;
// Flattens the outcomes into tuples, so that one EXPECT_EQ checks the values, the number of
// products and their order.
Seen SeenOf(const std::vector<ProductOutcome>& outcomes) {
  Seen seen;
  for (const ProductOutcome& o : outcomes) {
    seen.emplace_back(o.name, std::string(StateOf(o)), o.code, o.after, o.outcome);
  }
  return seen;
}

TEST_F(UnattendedRunTest, WithoutYesNothingIsTriedAndASignInWithoutCredentialsIsLeftOut) {
  const auto outcomes = Run(false);
  ASSERT_TRUE(outcomes);
  EXPECT_EQ(
      SeenOf(*outcomes),
      (Seen{{u"会計XJ", "still-affected", kRunStillAffected, u"SQL Server", u"対策が必要です。"},
            {u"給与XJ", "needs-sign-in", kRunSignInSkipped, u"SQL Server",
             std::u16string(kNeedsSignInOutcome)}}));
  EXPECT_EQ(StoredDrivers(), (std::vector<std::u16string>{u"SQL Server", u"SQL Server"}));
  EXPECT_NE(progress_.str().find("給与XJ: skipped, it signs in with its own accounts"),
            std::string::npos);
}

TEST_F(UnattendedRunTest, WithYesTheOthersAreTreatedAndTheOneLeftOutIsUntouched) {
  const auto outcomes = Run(true);
  ASSERT_TRUE(outcomes);
  EXPECT_EQ(
      SeenOf(*outcomes),
      (Seen{{u"会計XJ", "treated", kRunDone, u"SQL Server Native Client 10.0", u"対策済みです。"},
            {u"給与XJ", "needs-sign-in", kRunSignInSkipped, u"SQL Server",
             std::u16string(kNeedsSignInOutcome)}}));
  EXPECT_EQ(StoredDrivers(),
            (std::vector<std::u16string>{u"SQL Server Native Client 10.0", u"SQL Server"}));
  // One treated product is enough to set this, even though the other was left out.
  EXPECT_TRUE(machine_.app().record().pc_changed);
}

TEST_F(UnattendedRunTest, ARefusedSignInIsLeftOutAndTheRunGoesOn) {
  // The name stands in the first part and its sign-in in the second. The wrong password gives the
  // same state as a missing sign-in, but another code and outcome text.
  const auto outcomes = Run(true, {{u"給与XJ"}, {{u"給与XJ", {u"kx_user", u"wrong"}}}, {}});
  ASSERT_TRUE(outcomes);
  EXPECT_EQ(
      SeenOf(*outcomes),
      (Seen{{u"会計XJ", "treated", kRunDone, u"SQL Server Native Client 10.0", u"対策済みです。"},
            {u"給与XJ", "needs-sign-in", kRunSignInRefused, u"SQL Server",
             std::u16string(kSignInRefusedOutcome)}}));
  EXPECT_EQ(StoredDrivers(),
            (std::vector<std::u16string>{u"SQL Server Native Client 10.0", u"SQL Server"}));
}

// A section that gives no sign-in (no User=) leaves its product out with that reason alone.
TEST_F(UnattendedRunTest, ASectionWithoutAUserLeavesItsProductOutWithWhy) {
  // Passed in as the reason for this product, the text must come back unchanged as its outcome.
  const std::u16string why = u"資格情報ファイルの [給与XJ] に User= がありません。";
  const auto outcomes = Run(true, {{u"給与XJ"}, {}, {{u"給与XJ", why}}});
  ASSERT_TRUE(outcomes);
  EXPECT_EQ(
      SeenOf(*outcomes),
      (Seen{{u"会計XJ", "treated", kRunDone, u"SQL Server Native Client 10.0", u"対策済みです。"},
            {u"給与XJ", "needs-sign-in", kRunSignInSkipped, u"SQL Server", why}}));
  EXPECT_EQ(StoredDrivers(),
            (std::vector<std::u16string>{u"SQL Server Native Client 10.0", u"SQL Server"}));
}

TEST_F(UnattendedRunTest, AnotherRunHoldingThePcMeansNoRunAndNoChange) {
  // Lives to the end of the test, so the hold is in place during the run and the checks after it.
  const testing::HeldFile other_run(machine_.Host(u"C:\\ProgramData"));
  EXPECT_FALSE(Run(true));
  EXPECT_EQ(StoredDrivers(), (std::vector<std::u16string>{u"SQL Server", u"SQL Server"}));
  EXPECT_FALSE(machine_.app().record().pc_changed);
}

}  // namespace
}  // namespace brevark::tools
