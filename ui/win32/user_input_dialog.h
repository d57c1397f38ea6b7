// Dialog 129, the sign-in dialog for a product with Corvel sign-in, modal to its owner.
#pragma once

#include <windows.h>

#include "core/common/main_window.h"

namespace brevark::ui::win32 {

class UserInputDialog {
 public:
  UserInputDialog(HINSTANCE instance, HWND owner, HICON icon)
      : instance_(instance), owner_(owner), icon_(icon) {}

  // The user name and password confirmed with OK, or nothing when the dialog was cancelled.
  [[nodiscard]] std::optional<common::MainWindow::Credentials> Ask(std::u16string_view product,
                                                                   std::u16string_view user,
                                                                   std::u16string_view password);

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  INT_PTR Handle(HWND window, UINT message, WPARAM w);

  HINSTANCE instance_;
  HWND owner_;
  HICON icon_;
  std::u16string product_;
  common::MainWindow::Credentials values_;
};

}  // namespace brevark::ui::win32
