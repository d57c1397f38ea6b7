#include "ui/win32/user_input_dialog.h"

#include "core/connect/sign_in.h"
#include "text/wide_nls.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/window_text.h"

namespace brevark::ui::win32 {
namespace {

using connect::Wipe;
using text::Wide;

constexpr std::size_t kFieldLimit = 20;

}  // namespace

std::optional<common::MainWindow::Credentials> UserInputDialog::Ask(std::u16string_view product,
                                                                    std::u16string_view user,
                                                                    std::u16string_view password) {
  product_ = product;
  values_ = {std::u16string(user.substr(0, kFieldLimit)),
             std::u16string(password.substr(0, kFieldLimit))};
  const INT_PTR result = ::DialogBoxParamW(instance_, MAKEINTRESOURCEW(IDD_USERINP_DIALOG), owner_,
                                           &Procedure, reinterpret_cast<LPARAM>(this));
  if (result != IDOK) {
    Wipe(values_.password);
    return std::nullopt;
  }
  common::MainWindow::Credentials confirmed = values_;
  Wipe(values_.password);
  return confirmed;
}

INT_PTR CALLBACK UserInputDialog::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) ::SetWindowLongPtrW(window, DWLP_USER, l);
  auto* self = reinterpret_cast<UserInputDialog*>(::GetWindowLongPtrW(window, DWLP_USER));
  return self == nullptr ? FALSE : self->Handle(window, message, w);
}

INT_PTR UserInputDialog::Handle(HWND window, UINT message, WPARAM w) {
  switch (message) {
    case WM_INITDIALOG: {
      ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
      ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
      for (const int edit : {IDC_EDIT_USER, IDC_EDIT_PASSWORD}) {
        ::SendDlgItemMessageW(window, edit, EM_LIMITTEXT, kFieldLimit, 0);
      }
      ::SetDlgItemTextW(window, IDC_EDIT_USER, Wide(values_.user).c_str());
      ::SetDlgItemTextW(window, IDC_EDIT_PASSWORD, Wide(values_.password).c_str());
      if (!product_.empty()) {
        ::SetDlgItemTextW(window, IDC_STATIC_PROMPT, Wide(connect::SignInPrompt(product_)).c_str());
      }
      if (!values_.user.empty()) ::SetFocus(::GetDlgItem(window, IDC_EDIT_PASSWORD));
      return FALSE;  // the focus is not moved by the dialog manager
    }
    case WM_COMMAND:
      if (LOWORD(w) == IDOK) {
        Wipe(values_.password);
        values_ = {WindowText(::GetDlgItem(window, IDC_EDIT_USER)).substr(0, kFieldLimit),
                   WindowText(::GetDlgItem(window, IDC_EDIT_PASSWORD)).substr(0, kFieldLimit)};
      }
      if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) {
        ::SetDlgItemTextW(window, IDC_EDIT_PASSWORD, L"");
        ::EndDialog(window, LOWORD(w));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace brevark::ui::win32
