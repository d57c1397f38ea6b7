/*
 * Drives the real Qt main window through its widgets, key presses and event loop, with counting
 * steps in place of the countermeasure. The fixture attaches a dialog to the window, and the tests
 * then show it, call the methods the core uses, and read the result back from the controls. Much
 * of what they check arrives through posted events, so they process events before looking. The two
 * waiting tests open a gate from a timer on the window's thread, so a wait that stopped handling
 * events would never end by itself.
 */
#include "ui/qt/main_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <future>
#include <map>
#include <thread>

#include "platform/posix/posix_platform.h"
#include "tests/support/hang_guard.h"
#include "tests/support/temp_dir.h"

namespace brevark::ui {
namespace {

using testing::TempDir;

// Stands in for the application's steps, so showing the window starts no real work. It records how
// often the run was asked for.
class CountingSteps final : public app::DialogSteps {
 public:
  explicit CountingSteps(QWidget& window) : window_(window) {}
  int InitProducts(app::CBrevarkApp&, common::MainWindow&) override { return 1; }
  void WriteEnvironmentReport(app::CBrevarkApp&) override {}
  void RunCountermeasure(app::CBrevarkDlg&) override {
    ++runs;
    // Sampled during the call, because the window is visible by the time a test looks, whichever
    // came first.
    visible_at_run = window_.isVisible();
  }
  int runs = 0;
  bool visible_at_run = false;

 private:
  QWidget& window_;
};

class MainDialogTest : public ::testing::Test {
 protected:
  // The dialog must be attached before a test shows the window, since showing it is what leads to
  // the run.
  void SetUp() override { window_.Attach(dialog_); }

  // Finds a control by its object name, which is the control's number as text. The result is null
  // when the name is missing or belongs to another widget type.
  template <typename Widget>
  Widget* Control(const char* id) {
    return window_.findChild<Widget*>(QString::fromLatin1(id));
  }

  // Calls inspect on the next message box to open, then closes it with its first button.
  void OnNextMessageBox(std::function<void(QMessageBox&)> inspect) {
    // Must be called before ShowMessage, which blocks until the box is closed. The zero timer
    // fires inside the box's own event loop, when the box is already visible. The lambda keeps a
    // copy of inspect, as the parameter is gone by then.
    QTimer::singleShot(0, [inspect] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
          inspect(*box);
          box->buttons().first()->click();
          return;
        }
      }
      ADD_FAILURE() << "no message box opened";
    });
  }

  // The order of these members matters: each is built from earlier ones, and destruction in
  // reverse removes dialog_ before the window, steps and app it was given.
  TempDir dir_;
  platform::posix::PosixPlatform platform_{platform::posix::Machine(dir_.path()), {1, 0, 1, 0}};
  platform::Ports ports_ = platform_.ports();
  app::CBrevarkApp app_{ports_};
  MainDialog window_;
  CountingSteps steps_{window_};
  app::CBrevarkDlg dialog_{app_, window_, steps_};
};

TEST_F(MainDialogTest, HasTheControlsOfDialog102) {
  EXPECT_EQ(window_.windowTitle(), QStringLiteral("Brevark"));
  // Expected rectangles are worked out from the window's own base units, so the checks hold
  // whatever size its font has on this machine.
  const DialogBaseUnits& units = window_.base_units();
  EXPECT_EQ(window_.size(), DialogRect(units, 0, 0, 367, 185).size());
  struct Case {
    const char* id;
    QString text;
    QRect dialog_units;
  };
  auto* close = Control<QPushButton>("2");
  auto* open_log = Control<QPushButton>("1009");
  auto* products = Control<QTreeWidget>("1001");
  auto* notice = Control<QLabel>("1002");
  auto* status = Control<QLabel>("1003");
  ASSERT_TRUE(close && open_log && products && notice && status);
  EXPECT_EQ(close->text(), QStringLiteral("閉じる"));
  EXPECT_EQ(open_log->text(), QStringLiteral("ログを開く"));
  EXPECT_EQ(status->text(), QString());
  // The mask is needed because the alignment also carries vertical flags.
  EXPECT_EQ(status->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  EXPECT_FALSE(notice->text().isEmpty());
  EXPECT_EQ(close->geometry(), DialogRect(units, 310, 163, 50, 14));
  EXPECT_EQ(products->geometry(), DialogRect(units, 7, 22, 353, 107));
  EXPECT_EQ(status->geometry(), DialogRect(units, 7, 136, 353, 8));
  EXPECT_EQ(open_log->geometry(), DialogRect(units, 90, 163, 50, 14));
  EXPECT_EQ(notice->geometry(), DialogRect(units, 11, 166, 70, 8));
  EXPECT_FALSE(products->rootIsDecorated());
  EXPECT_EQ(products->columnCount(), 0);  // the run puts in its columns
  const auto labels = window_.findChildren<QLabel*>();
  const auto label = std::find_if(labels.begin(), labels.end(), [](QLabel* l) {
    return l->text() == QStringLiteral("製品 (&O) : ");
  });
  ASSERT_NE(label, labels.end());
  // The buddy is what lets the label's mnemonic, Alt+O, move the focus to the list.
  EXPECT_EQ((*label)->buddy(), products);
  EXPECT_EQ((*label)->geometry(), DialogRect(units, 7, 7, 32, 8));
}

TEST_F(MainDialogTest, TabsInTemplateOrderAndTheMnemonicReachesTheList) {
  window_.show();
  // Without an active window there is no focus widget, and the checks below would mean nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  auto* close = Control<QPushButton>("2");
  auto* products = Control<QTreeWidget>("1001");
  auto* open_log = Control<QPushButton>("1009");
  EXPECT_EQ(QApplication::focusWidget(), close);
  QTest::keyClick(&window_, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), products);
  QTest::keyClick(&window_, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), open_log);
  QTest::keyClick(&window_, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), close);
  // The focus is back on the close button here, so only the mnemonic can bring it to the list.
  QTest::keyClick(&window_, Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), products);
}

TEST_F(MainDialogTest, TheRunArrivesOnceAfterTheWindowIsShownAndNotOnRestore) {
  window_.show();
  EXPECT_EQ(steps_.runs, 0);  // posted, so the empty window is seen first
  QApplication::processEvents();
  EXPECT_EQ(steps_.runs, 1);
  EXPECT_TRUE(steps_.visible_at_run);
  window_.showMinimized();
  QApplication::processEvents();
  window_.showNormal();
  QApplication::processEvents();
  // Gives a second run, if restoring had caused one, time to arrive before the count is checked.
  QTest::qWait(50);
  EXPECT_EQ(steps_.runs, 1);
}

TEST_F(MainDialogTest, MessageBoxesHaveTheirCaptionButtonsAndIconInJapanese) {
  window_.show();
  // Lets the run posted by showing the window through first, so it does not arrive inside a
  // message box.
  QApplication::processEvents();
  OnNextMessageBox([](QMessageBox& box) {
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Brevark"));
    EXPECT_EQ(box.text(),
              QStringLiteral("2022年11月 Windows Update への対策が必要です。\n実行しますか。"));
    EXPECT_EQ(box.icon(), QMessageBox::Warning);
    // A failed ASSERT leaves only this lambda. OnNextMessageBox still clicks the box shut, so the
    // test does not hang.
    ASSERT_EQ(box.buttons().size(), 2);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
  });
  // The helper clicks the first button, which is Yes here, so the answer also shows that the click
  // is mapped back to the core's value.
  EXPECT_EQ(window_.ShowMessage(u"2022年11月 Windows Update への対策が必要です。\n実行しますか。",
                                u"Brevark", common::MessageButtons::kYesNo,
                                common::MessageIcon::kWarning),
            common::MessageAnswer::kYes);
  OnNextMessageBox([](QMessageBox& box) {
    EXPECT_EQ(box.windowTitle(), QStringLiteral("brevark"));  // the program's own name
    EXPECT_EQ(box.icon(), QMessageBox::Warning);
    ASSERT_EQ(box.buttons().size(), 1);
    EXPECT_EQ(box.buttons().first()->text(), QStringLiteral("OK"));
  });
  EXPECT_EQ(window_.ShowMessage(u"ログフォルダーの作成に失敗しました。[-201][C:\\x]", std::nullopt,
                                common::MessageButtons::kOk, common::MessageIcon::kWarning),
            common::MessageAnswer::kOk);
  OnNextMessageBox([](QMessageBox& box) { EXPECT_EQ(box.icon(), QMessageBox::NoIcon); });
  window_.ShowMessage(u"2022年11月 Windows Update の影響はありません。", u"Brevark",
                      common::MessageButtons::kOk, common::MessageIcon::kNone);
}

// Ticks of a 50 ms timer of the window's thread, and the times that thread went to sleep
// waiting for events. A wait that spins never sleeps; one that polls sleeps far more often
// than events come.
class TicksAndSleeps {
 public:
  // open_gate runs at the fifth tick.
  explicit TicksAndSleeps(std::function<void()> open_gate) {
    // The test for exactly five runs open_gate once, however long the timer goes on. A second
    // set_value on a promise would throw.
    QObject::connect(&timer_, &QTimer::timeout, [this, open_gate] {
      if (++ticks == 5) open_gate();
    });
    // The dispatcher belongs to the current thread, so this object must be made on the window's
    // thread. It outlives this object, and the lambda holds this, so the destructor has to
    // disconnect.
    sleeps_ = QObject::connect(QAbstractEventDispatcher::instance(),
                               &QAbstractEventDispatcher::aboutToBlock, [this] { ++sleeps; });
    timer_.start(50);
  }
  ~TicksAndSleeps() { QObject::disconnect(sleeps_); }
  // With five ticks, about 250 ms, between 5 and 100 sleeps pass. A spinning wait would have none,
  // and one polling each millisecond about 250.
  void ExpectSleptBetweenEvents() const {
    EXPECT_GE(ticks, 5);
    EXPECT_GE(sleeps, ticks);
    EXPECT_LE(sleeps, 10 * ticks + 50);
  }
  int ticks = 0;
  int sleeps = 0;

 private:
  QTimer timer_;
  QMetaObject::Connection sleeps_;
};

// While it waits for an installer, the window keeps handling events and the thread sleeps.
// The installer ends only once the window has handled five ticks.
TEST_F(MainDialogTest, WaitingForAProcessKeepsTheWindowAliveWithoutSpinning) {
  const auto gate = dir_.path() / "gate";
  // Opening a FIFO for reading blocks until something opens it for writing, so the script cannot
  // end before the gate is written.
  ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
  const auto script = dir_.path() / "drives/c/setup.sh";
  testing::WriteFile(script, "#!/bin/sh\nread line < '" + gate.string() + "'\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  platform::ShellResult started = ports_.shell.Execute(u"open", u"C:\\setup.sh", u"", u"C:\\");
  ASSERT_TRUE(started.started && started.process);
  // The timer fires only while WaitForEnd handles events. If the wait blocked the thread, the gate
  // would stay shut and the guard would step in.
  TicksAndSleeps events([&] { testing::WriteFile(gate, "go\n"); });
  {
    const testing::HangGuard guard("the window's wait for a process");
    EXPECT_TRUE(window_.WaitForEnd(*started.process));
  }
  EXPECT_TRUE(started.process->HasEnded());
  events.ExpectSleptBetweenEvents();
}

// Work run aside (a test connection) runs on another thread while the window keeps
// handling events, and the window's thread sleeps meanwhile. The work ends only once the
// window has handled five ticks.
TEST_F(MainDialogTest, WorkRunAsideLeavesTheWindowAnsweringWithoutSpinning) {
  std::promise<void> gate;
  TicksAndSleeps events([&] { gate.set_value(); });
  // A default id stands for no thread, so the last check on it proves that the work ran at all.
  std::thread::id worker;
  {
    const testing::HangGuard guard("the window's wait for work run aside");
    // The work refers to locals of this test, and worker is read without a lock afterwards, so
    // RunAside may return only once the work has ended.
    window_.RunAside([&] {
      worker = std::this_thread::get_id();
      gate.get_future().wait();
    });
    // Work that ends before the window's loop starts still ends the wait.
    window_.RunAside([] {});
  }
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_NE(worker, std::thread::id());
  events.ExpectSleptBetweenEvents();
}

TEST_F(MainDialogTest, WhileTheCloseButtonIsDisabledNothingClosesTheWindow) {
  window_.show();
  QApplication::processEvents();
  window_.EnableCloseButton(false);
  // Both ways of closing are tried, the Escape key and close(), as each could get past the
  // disabled button on its own.
  QTest::keyClick(&window_, Qt::Key_Escape);
  window_.close();
  QApplication::processEvents();
  EXPECT_TRUE(window_.isVisible());
  window_.EnableCloseButton(true);
  // The same key now closes the window, which shows that the disabled button was what held it
  // before.
  QTest::keyClick(&window_, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(window_.isVisible());
}

TEST_F(MainDialogTest, TheProductListHasItsTwoColumnsAndRows) {
  // Comes first, because the list has no columns until then.
  window_.SetupProductList();
  window_.InsertProductRow(0, u"会計XJ");
  window_.InsertProductRow(1, u"給与XJ");
  window_.SetProductRowText(1, u"対策済みです。");
  window_.FitProductColumns();
  auto* products = Control<QTreeWidget>("1001");
  ASSERT_EQ(products->columnCount(), 2);
  EXPECT_EQ(products->headerItem()->text(0), QStringLiteral("製品"));
  EXPECT_EQ(products->headerItem()->text(1), QStringLiteral("情報"));
  ASSERT_EQ(products->topLevelItemCount(), 2);
  EXPECT_EQ(products->topLevelItem(1)->text(1), QStringLiteral("対策済みです。"));
  // Column 0 carries the row's number as user data, so a row can be identified without its text.
  EXPECT_EQ(products->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 1);
  EXPECT_EQ(products->selectionBehavior(), QAbstractItemView::SelectRows);
  // The columns fill the viewport exactly, leaving neither a gap nor a need to scroll sideways.
  EXPECT_EQ(products->columnWidth(0) + products->columnWidth(1), products->viewport()->width());
}

// A user clicks a failed product to read its message: the selected row must show it.
TEST_F(MainDialogTest, ASelectedRowIsReadable) {
  window_.SetupProductList();
  window_.InsertProductRow(0, u"会計XJ");
  window_.SetProductRowText(0, u"接続設定を保存できませんでした。[-3101][5]");
  window_.FitProductColumns();
  window_.show();
  auto* products = Control<QTreeWidget>("1001");
  products->setFocus();
  products->setCurrentItem(products->topLevelItem(0));
  ASSERT_TRUE(products->topLevelItem(0)->isSelected());
  // The grabbed picture and the item's rectangle both use viewport coordinates, so the pixels can
  // be looked up directly.
  const QImage picture = products->viewport()->grab().toImage();
  const QRect cell = products->visualItemRect(products->topLevelItem(0));
  const auto lightness = [](QRgb pixel) { return qGray(pixel); };
  std::map<int, int> counts;
  // QRect's bottom and right lie inside the rectangle, hence the inclusive bounds.
  for (int y = cell.top(); y <= cell.bottom(); ++y) {
    for (int x = cell.left(); x <= cell.right(); ++x) ++counts[lightness(picture.pixel(x, y))];
  }
  const int background = std::max_element(counts.begin(), counts.end(), [](auto a, auto b) {
                           return a.second < b.second;
                         })->first;
  int contrasting = 0;
  for (const auto& [light, count] : counts) {
    // Lightness runs from 0 to 255. On a background of 60, white text at 255 differs by 195 and
    // counts, while text at 100 differs by 40 and does not.
    if (std::abs(light - background) > 96) contrasting += count;
  }
  EXPECT_GT(contrasting, 50) << "the text of the selected row does not stand out";
  window_.hide();
}

TEST_F(MainDialogTest, StatusLineAndCaptionAreTheCoresToSet) {
  window_.SetStatusText(u"すべての製品で対策済みです。");
  EXPECT_EQ(Control<QLabel>("1003")->text(), QStringLiteral("すべての製品で対策済みです。"));
  // SetCaption replaces the whole title, so the version is added to the caption read back from the
  // window.
  window_.SetCaption(window_.Caption() + u" (Ver.1.0.1.0)");
  EXPECT_EQ(window_.windowTitle(), QStringLiteral("Brevark (Ver.1.0.1.0)"));
}

}  // namespace
}  // namespace brevark::ui
