// Dialog 102, the main window, as a Qt dialog. Control ids are kept as object names
// ("1001" the product list, "1003" the status line, "2" the close button, "1009"
// "ログを開く", "1002" the maker's notice). Its behaviour is CBrevarkDlg's.
#pragma once

#include <QDialog>
#include <QEvent>

#include "core/app/brevark_dlg.h"
#include "core/common/main_window.h"
#include "ui/qt/dialog_units.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace brevark::ui {

class MainDialog final : public QDialog, public common::MainWindow {
 public:
  // The run message (WM_APP + 100).
  static constexpr QEvent::Type kRunCountermeasureEvent =
      static_cast<QEvent::Type>(QEvent::User + 100);

  explicit MainDialog(QWidget* parent = nullptr);

  // The behaviour the window's events go to; set once, before the window is shown.
  void Attach(app::CBrevarkDlg& behaviour) { behaviour_ = &behaviour; }

  [[nodiscard]] const DialogBaseUnits& base_units() const { return units_; }

  // common::MainWindow
  [[nodiscard]] std::u16string Caption() const override;
  void SetCaption(std::u16string_view caption) override;
  common::MessageAnswer ShowMessage(std::u16string_view text,
                                    std::optional<std::u16string_view> caption,
                                    common::MessageButtons buttons,
                                    common::MessageIcon icon) override;
  void SetStatusText(std::u16string_view text) override;
  void SetupProductList() override;
  void InsertProductRow(int row, std::u16string_view name) override;
  void SetProductRowText(int row, std::u16string_view text) override;
  void FitProductColumns() override;
  void EnableCloseButton(bool enabled) override;
  [[nodiscard]] std::optional<Credentials> AskSignIn(std::u16string_view product,
                                                     std::u16string_view user,
                                                     std::u16string_view password) override;
  // Esc and the close box end the dialog only while the close button could.
  void reject() override;
  void PostRunCountermeasure() override;
  void PumpMessages() override;
  [[nodiscard]] bool WaitForEnd(platform::StartedProcess& process) override;
  void RunAside(const std::function<void()>& work) override;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  DialogBaseUnits units_;
  app::CBrevarkDlg* behaviour_ = nullptr;
  QPushButton* close_ = nullptr;
  QTreeWidget* products_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* open_log_ = nullptr;
};

}  // namespace brevark::ui
