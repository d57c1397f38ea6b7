/*
 * Drives the dialog with a fake window and with steps that only note their names, so the order of
 * the start can be checked without products or a database. The start sets the caption, prepares
 * the log, looks for products and writes the report, and a failure on the way ends it there. The
 * countermeasure is not part of the start: showing the window posts a message, and handling that
 * message runs it.
 */
#include "core/app/brevark_dlg.h"

#include <gtest/gtest.h>

#include "platform/posix/posix_platform.h"
#include "tests/fakes/fake_window.h"
#include "tests/support/temp_dir.h"

namespace brevark::app {
namespace {

using testing::FakeWindow;
using testing::TempDir;

class RecordingSteps final : public DialogSteps {
 public:
  explicit RecordingSteps(std::vector<std::string>& calls) : calls_(calls) {}
  int InitProducts(CBrevarkApp& app, common::MainWindow&) override {
    calls_.push_back("InitProducts");
    app_seen = &app;
    return init_result;
  }
  void WriteEnvironmentReport(CBrevarkApp&) override { calls_.push_back("WriteEnvironmentReport"); }
  void RunCountermeasure(CBrevarkDlg&) override { calls_.push_back("RunCountermeasure"); }
  // What InitProducts gives back: with 1 the start goes on to the report, with 0 OnInitDialog
  // returns false.
  int init_result = 1;
  CBrevarkApp* app_seen = nullptr;  // the application the window handed down

 private:
  std::vector<std::string>& calls_;
};

class BrevarkDlgTest : public ::testing::Test {
 protected:
  // The order of these members matters, because each object is built from ones above it: the
  // platform from the folder, the application from the ports, and the dialog from the application,
  // the window and the steps.
  TempDir dir_;
  platform::posix::PosixPlatform platform_{platform::posix::Machine(dir_.path()), {1, 0, 1, 0}};
  platform::Ports ports_ = platform_.ports();
  CBrevarkApp app_{ports_};
  FakeWindow window_;
  std::vector<std::string> calls_;
  RecordingSteps steps_{calls_};
  CBrevarkDlg dialog_{app_, window_, steps_};
};

TEST_F(BrevarkDlgTest, StartsInTheFixedOrder) {
  EXPECT_TRUE(dialog_.OnInitDialog());
  EXPECT_EQ(steps_.app_seen, &app_);
  EXPECT_EQ(window_.caption, u"Brevark (Ver.1.0.1.0)");
  EXPECT_EQ(app_.m_log.path(), u"C:\\ProgramData\\TARNIK\\Brevark\\Log.txt");
  EXPECT_EQ(calls_, (std::vector<std::string>{"InitProducts", "WriteEnvironmentReport"}));
  EXPECT_TRUE(window_.messages.empty());
  EXPECT_EQ(dialog_.m_bLoginCancelled, 0);
}

TEST_F(BrevarkDlgTest, ALogThatCannotBePreparedStopsTheStartAfterOneMessage) {
  // A plain file named TARNIK stands where a folder has to be, so the log folder below it cannot
  // be made.
  testing::WriteFile(dir_.path() / "drives/c/ProgramData/TARNIK", "a file where the folder goes");
  EXPECT_FALSE(dialog_.OnInitDialog());
  EXPECT_TRUE(calls_.empty());
  ASSERT_EQ(window_.messages.size(), 1u);
  EXPECT_EQ(window_.messages[0].text,
            u"ログフォルダーの作成に失敗しました。[-201][C:\\ProgramData\\TARNIK\\Brevark]");
  EXPECT_EQ(window_.messages[0].caption, std::nullopt);  // the application's own title
  EXPECT_EQ(window_.messages[0].icon, common::MessageIcon::kWarning);
  EXPECT_EQ(window_.messages[0].buttons, common::MessageButtons::kOk);
  EXPECT_TRUE(app_.m_log.path().empty());
}

TEST_F(BrevarkDlgTest, FailedDiscoveryStopsBeforeTheReport) {
  steps_.init_result = 0;
  EXPECT_FALSE(dialog_.OnInitDialog());
  EXPECT_EQ(calls_, (std::vector<std::string>{"InitProducts"}));
}

TEST_F(BrevarkDlgTest, EveryShowPostsTheRunAndTheRunMessageRunsIt) {
  // Hiding the window also arrives here, with 0, and must not post a run.
  dialog_.OnShowWindow(0);
  EXPECT_EQ(window_.posted_runs, 0);
  dialog_.OnShowWindow(1);
  EXPECT_EQ(window_.posted_runs, 1);
  EXPECT_TRUE(calls_.empty());  // posted, not run in the show itself
  dialog_.OnRunCountermeasure();
  EXPECT_EQ(calls_, (std::vector<std::string>{"RunCountermeasure"}));
}

}  // namespace
}  // namespace brevark::app
