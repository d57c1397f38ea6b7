#include "ui/qt/user_input_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ui/qt/dialog_font.h"
#include "ui/qt/dialog_units.h"

namespace brevark::ui {
namespace {

TEST(UserInputDialog, IsDialog129) {
  UserInputDialog dialog(nullptr, QStringLiteral("会計XJ"), QStringLiteral("taro"), QString());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Corvelユーザー認証ダイアログ"));
  const DialogBaseUnits units = BaseUnitsOf(DialogFont(8));
  EXPECT_EQ(dialog.size(), DialogRect(units, 0, 0, 316, 127).size());
  auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("1"));
  auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("2"));
  auto* prompt = dialog.findChild<QLabel*>(QStringLiteral("1004"));
  auto* user = dialog.findChild<QLineEdit*>(QStringLiteral("1006"));
  auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("1008"));
  ASSERT_TRUE(ok && cancel && prompt && user && password);
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(cancel->text(), QStringLiteral("キャンセル"));
  EXPECT_EQ(prompt->text(),
            QStringLiteral("接続テストのために、『 会計XJ 』へのログインを行います。\n"
                           "『 会計XJ 』 のユーザー名とパスワードを入力してください。"));
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("1005"))->text(),
            QStringLiteral("ユーザー名："));
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("1007"))->text(),
            QStringLiteral("パスワード："));
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(user->geometry(), DialogRect(units, 84, 42, 186, 14));
  EXPECT_EQ(password->geometry(), DialogRect(units, 84, 65, 186, 14));
  EXPECT_EQ(user->text(), QStringLiteral("taro"));
}

TEST(UserInputDialog, TakesTwentyCharactersAndStartsInThePasswordWhenAUserIsKnown) {
  UserInputDialog dialog(nullptr, QStringLiteral("会計XJ"), QStringLiteral("taro"), QString());
  dialog.show();
  // focusWidget() reports nothing useful until the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  auto* user = dialog.findChild<QLineEdit*>(QStringLiteral("1006"));
  auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("1008"));
  EXPECT_EQ(QApplication::focusWidget(), password);
  // 26 letters are typed and the first 20, a to t, stay.
  QTest::keyClicks(password, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  EXPECT_EQ(dialog.password(), QStringLiteral("abcdefghijklmnopqrst"));
  // Emptied first so that "taro" does not use up part of the limit; 22 characters are then typed.
  user->clear();
  QTest::keyClicks(user, QStringLiteral("u234567890123456789012"));
  EXPECT_EQ(dialog.user().size(), 20);
  // Tab order: OK, Cancel, user name, password.
  dialog.findChild<QPushButton*>(QStringLiteral("1"))->setFocus();
  QTest::keyClick(&dialog, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog.findChild<QPushButton*>(QStringLiteral("2")));
  QTest::keyClick(&dialog, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), user);
  QTest::keyClick(&dialog, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), password);

  // With no target and no user, the prompt drops the sentence that names the target.
  UserInputDialog unknown(nullptr, QString(), QString(), QString());
  EXPECT_EQ(unknown.findChild<QLabel*>(QStringLiteral("1004"))->text(),
            QStringLiteral("ユーザー名とパスワードを入力してください。"));
  unknown.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&unknown));
  // Passes for any focus outside the password field, even none.
  EXPECT_NE(QApplication::focusWidget(), unknown.findChild<QLineEdit*>(QStringLiteral("1008")));
}

}  // namespace
}  // namespace brevark::ui
