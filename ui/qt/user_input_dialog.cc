/*
 * Lays out the sign-in form in dialog units, fills in the user name and password it was given and
 * holds what the user types. It only collects: nothing is checked against a product here. The
 * caller runs it modally and reads user() and password() after an accepted end, while the object
 * still exists, since the destructor empties the password field.
 */
#include "ui/qt/user_input_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/connect/sign_in.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/dialog_font.h"
#include "ui/qt/dialog_units.h"

namespace brevark::ui {
namespace {

// Counted in UTF-16 units and applied twice to each field: a longer given value is cut to its
// first 20, and typing stops at the same length.
constexpr int kFieldLimit = 20;

}  // namespace

UserInputDialog::UserInputDialog(QWidget* owner, const QString& product, const QString& user,
                                 const QString& password)
    : QDialog(owner) {
  // The units come from this dialog's own 8-point font; those of the main window belong to a
  // 9-point one and would not fit.
  const QFont font = DialogFont(8);
  setFont(font);
  const DialogBaseUnits units = BaseUnitsOf(font);
  setWindowTitle(QStringLiteral("Corvelユーザー認証ダイアログ"));
  setWindowIcon(AppIcon());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(DialogRect(units, 0, 0, 316, 127).size());

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setGeometry(DialogRect(units, 94, 97, 50, 14));
  // Enter in either field then acts as OK.
  ok->setDefault(true);
  // Accepts whatever the fields hold, so the caller must expect empty strings.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel->setObjectName(QStringLiteral("2"));
  cancel->setGeometry(DialogRect(units, 170, 97, 50, 14));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* prompt = new QLabel(QStringLiteral("ユーザー名とパスワードを入力してください。"), this);
  prompt->setObjectName(QStringLiteral("1004"));
  prompt->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  prompt->setGeometry(DialogRect(units, 7, 16, 302, 18));
  // The general prompt above stays when no product is named.
  if (!product.isEmpty()) {
    prompt->setText(QString::fromStdU16String(connect::SignInPrompt(product.toStdU16String())));
  }
  auto* user_label = new QLabel(QStringLiteral("ユーザー名："), this);
  user_label->setObjectName(QStringLiteral("1005"));
  user_label->setGeometry(DialogRect(units, 35, 45, 40, 8));
  user_ = new QLineEdit(user.left(kFieldLimit), this);
  user_->setObjectName(QStringLiteral("1006"));
  user_->setMaxLength(kFieldLimit);
  user_->setGeometry(DialogRect(units, 84, 42, 186, 14));
  auto* password_label = new QLabel(QStringLiteral("パスワード："), this);
  password_label->setObjectName(QStringLiteral("1007"));
  password_label->setGeometry(DialogRect(units, 39, 68, 36, 8));
  password_ = new QLineEdit(password.left(kFieldLimit), this);
  password_->setObjectName(QStringLiteral("1008"));
  password_->setMaxLength(kFieldLimit);
  password_->setEchoMode(QLineEdit::Password);
  password_->setGeometry(DialogRect(units, 84, 65, 186, 14));

  for (QLabel* text : {prompt, user_label, password_label}) text->setFocusPolicy(Qt::NoFocus);
  setTabOrder(ok, cancel);
  setTabOrder(cancel, user_);
  setTabOrder(user_, password_);
  // With the name already filled in, only the password is left to type. Otherwise the focus is
  // left to Qt.
  if (!user.isEmpty()) password_->setFocus();
}

// The typed password is not left behind in the widget's memory.
UserInputDialog::~UserInputDialog() {
  password_->setText(QString(password_->text().size(), QChar(u'\0')));
  password_->clear();
}

QString UserInputDialog::user() const { return user_->text(); }

QString UserInputDialog::password() const { return password_->text(); }

}  // namespace brevark::ui
