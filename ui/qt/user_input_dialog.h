// Dialog 129, the sign-in dialog of a product that uses its own accounts. Control ids are
// kept as object names ("1006" the user name, "1008" the password, "1004" the prompt).
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace brevark::ui {

class UserInputDialog final : public QDialog {
 public:
  UserInputDialog(QWidget* owner, const QString& product, const QString& user,
                  const QString& password);
  ~UserInputDialog() override;

  [[nodiscard]] QString user() const;
  [[nodiscard]] QString password() const;

 private:
  QLineEdit* user_ = nullptr;
  QLineEdit* password_ = nullptr;
};

}  // namespace brevark::ui
