/*
 * Runs the main window as a modal dialog: Run hands the object to Procedure, which stores it with
 * the window and passes messages to Handle. Handle forwards them to the attached behaviour, which
 * calls back to change texts, rows and buttons. The run starts from a posted message and works
 * inside Handle, so PumpMessages and DispatchUntilSignalled dispatch messages in the meantime.
 * Whether the window may close is kept in one place, the enabled state of the IDCANCEL button.
 * Everything here but the work given to RunAside belongs on the window's thread.
 */
#include "ui/win32/main_dialog.h"

#include <commctrl.h>

#include <filesystem>
#include <thread>
#include <tuple>

#include "platform/win32/win32_shell.h"
#include "text/wide_nls.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/user_input_dialog.h"
#include "ui/win32/window_text.h"

namespace brevark::ui::win32 {
namespace {

using text::FromWide;
using text::Wide;

// The application's title, the caption of message boxes that name none: the program
// file's name without its extension.
std::wstring ApplicationTitle() {
  std::wstring path(MAX_PATH + 1, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), MAX_PATH + 1);
  // The length leaves out the terminator, so this trims the buffer to the path itself:
  // C:\Tools\brevark.exe ends as brevark.
  path.resize(length);
  return std::filesystem::path(path).stem().wstring();
}

}  // namespace

// LoadIconW gives a shared icon, which must not be destroyed, unlike the ones SetIconsFor loads.
MainDialog::MainDialog(HINSTANCE instance)
    : instance_(instance), icon_(::LoadIconW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME))) {}

// Returns only after EndDialog, so the pointer passed to the dialog stays valid for the window's
// whole life.
void MainDialog::Run() {
  ::DialogBoxParamW(instance_, MAKEINTRESOURCEW(IDD_BREVARK_DIALOG), nullptr, &Procedure,
                    reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK MainDialog::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<MainDialog*>(l);
    ::SetWindowLongPtrW(window, DWLP_USER, l);
    // Set before Handle sees the message, because the work done there for WM_INITDIALOG already
    // needs the window.
    self->window_ = window;
  }
  auto* self = reinterpret_cast<MainDialog*>(::GetWindowLongPtrW(window, DWLP_USER));
  // Some messages, such as WM_SETFONT, come before WM_INITDIALOG; no object is stored yet, and
  // FALSE leaves them to the system.
  return self == nullptr ? FALSE : self->Handle(message, w, l);
}

// TRUE tells the dialog manager that the message is dealt with, FALSE asks for its default
// handling.
INT_PTR MainDialog::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_INITDIALOG:
      ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
      ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
      if (behaviour_ != nullptr) behaviour_->OnInitDialog();
      return TRUE;
    case WM_SHOWWINDOW:
      // Only the show the window itself makes counts: a parent's opening (l != 0) does not.
      if (l == 0 && behaviour_ != nullptr) behaviour_->OnShowWindow(w == TRUE ? 1 : 0);
      return FALSE;
    case kRunCountermeasure:
      // The run takes place inside this message; others, further commands included, can be handled
      // before it returns.
      if (behaviour_ != nullptr) behaviour_->OnRunCountermeasure();
      Trace(u"run", u"ended");
      return TRUE;
    case WM_PAINT:
      if (!::IsIconic(window_)) return FALSE;
      PaintMinimised();
      return TRUE;
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale: the window takes the rectangle the system
      // suggests, its icons and the list's columns the new scale's sizes.
      const auto* suggested = reinterpret_cast<const RECT*>(l);
      ::SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      // The low word of w is the new DPI.
      SetIconsFor(LOWORD(w));
      FitProductColumns();
      return TRUE;
    }
    // A dialog procedure's return value only says whether it handled the message, so the icon
    // itself goes back through DWLP_MSGRESULT.
    case WM_QUERYDRAGICON:
      ::SetWindowLongPtrW(window_, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(icon_));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(w)) {
        case IDC_BUTTON_OPEN_LOG:
          if (HIWORD(w) == BN_CLICKED && behaviour_ != nullptr) behaviour_->OnBnClickedOpenLog();
          return TRUE;
        case IDOK:
        case IDCANCEL:
          // The close box, Esc and Enter end the dialog only while the close button could.
          if (CanClose()) {
            ::EndDialog(window_, LOWORD(w));
          } else {
            Trace(u"close", u"refused");
          }
          return TRUE;
        default:
          return FALSE;
      }
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command for itself, so they are masked off:
      // 0xF063 still counts as SC_CLOSE, 0xF060.
      if ((w & 0xFFF0) == SC_CLOSE && !CanClose()) {
        Trace(u"close", u"refused");
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

void MainDialog::PaintMinimised() {
  PAINTSTRUCT paint{};
  // BeginPaint also marks the window as painted; without it the system would go on sending
  // WM_PAINT.
  const HDC context = ::BeginPaint(window_, &paint);
  ::SendMessageW(window_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(context), 0);
  RECT client{};
  ::GetClientRect(window_, &client);
  // Centres the icon, an odd pixel going to the left: a client width of 37 and an icon of 32 give
  // (5 + 1) / 2 = 3.
  const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
  ::DrawIcon(context, x, y, icon_);
  ::EndPaint(window_, &paint);
}

// Reads the state that EnableCloseButton sets; there is no separate flag to keep in step.
bool MainDialog::CanClose() const {
  return ::IsWindowEnabled(::GetDlgItem(window_, IDCANCEL)) != FALSE;
}

std::u16string MainDialog::Caption() const { return WindowText(window_); }

void MainDialog::SetCaption(std::u16string_view caption) {
  ::SetWindowTextW(window_, Wide(caption).c_str());
}

common::MessageAnswer MainDialog::ShowMessage(std::u16string_view text,
                                              std::optional<std::u16string_view> caption,
                                              common::MessageButtons buttons,
                                              common::MessageIcon icon) {
  Trace(u"message", text);
  UINT type = buttons == common::MessageButtons::kYesNo ? MB_YESNO : MB_OK;
  if (icon == common::MessageIcon::kWarning) type |= MB_ICONWARNING;
  const std::wstring title = caption ? Wide(*caption) : ApplicationTitle();
  // The box is owned by the main window, which takes no input until it is answered.
  const int answer = ::MessageBoxW(window_, Wide(text).c_str(), title.c_str(), type);
  if (answer == IDYES) return common::MessageAnswer::kYes;
  if (answer == IDNO) return common::MessageAnswer::kNo;
  return common::MessageAnswer::kOk;
}

void MainDialog::SetStatusText(std::u16string_view text) {
  Trace(u"status", text);
  ::SetDlgItemTextW(window_, IDC_STATIC_STATUS, Wide(text).c_str());
}

void MainDialog::SetupProductList() {
  const HWND list = List();
  ListView_DeleteAllItems(list);
  // The columns behind a deleted one move down, so deleting number 0 until that fails removes them
  // all.
  while (ListView_DeleteColumn(list, 0)) {
  }
  ListView_SetExtendedListViewStyle(list,
                                    LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_SIMPLESELECT);
  for (const wchar_t* heading : {L"製品", L"情報"}) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = const_cast<wchar_t*>(heading);
    // The present count is the next free index, so the headings land in columns 0 and 1 in the
    // order listed.
    ListView_InsertColumn(list, Header_GetItemCount(ListView_GetHeader(list)), &column);
  }
}

void MainDialog::InsertProductRow(int row, std::u16string_view name) {
  // A copy of its own, because the item structure wants a writable, terminated string and the view
  // promises neither.
  std::wstring text = Wide(name);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = row;
  item.pszText = text.data();
  item.lParam = row;
  ListView_InsertItem(List(), &item);
}

void MainDialog::SetProductRowText(int row, std::u16string_view text) {
  std::wstring copy = Wide(text);
  ListView_SetItemText(List(), row, 1, copy.data());
}

void MainDialog::SetIconsFor(UINT dpi) {
  const auto load = [&](int size_at_96) {
    // Sizes are given for 96 DPI: at 144, 32 becomes 48 and 16 becomes 24.
    const int size = ::MulDiv(size_at_96, static_cast<int>(dpi), 96);
    return static_cast<HICON>(
        ::LoadImageW(instance_, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, size, size, 0));
  };
  for (auto [kind, icon, size] :
       {std::tuple{ICON_BIG, &big_icon_, 32}, std::tuple{ICON_SMALL, &small_icon_, 16}}) {
    const HICON loaded = load(size);
    // If loading fails, the window keeps the icon it has.
    if (loaded == nullptr) continue;
    ::SendMessageW(window_, WM_SETICON, kind, reinterpret_cast<LPARAM>(loaded));
    // Destroyed only after the window has the new icon, since until then it still uses the old
    // one. The first time there is none, and the shared icon_ is left alone.
    if (*icon != nullptr) ::DestroyIcon(*icon);
    *icon = loaded;
  }
}

void MainDialog::FitProductColumns() {
  const HWND list = List();
  // The product column as wide as its widest name, and never narrower than its heading.
  ListView_SetColumnWidth(list, 0, LVSCW_AUTOSIZE);
  // Kept because the next call sets the width anew: names of 180 pixels and a heading of 60 must
  // end at 180.
  const int names = ListView_GetColumnWidth(list, 0);
  ListView_SetColumnWidth(list, 0, LVSCW_AUTOSIZE_USEHEADER);
  if (ListView_GetColumnWidth(list, 0) < names) ListView_SetColumnWidth(list, 0, names);
  RECT client{};
  ::GetClientRect(list, &client);
  // The second column fills the remainder, 500 less 180 being 320, or shrinks to 0 when the first
  // takes it all.
  const int rest = client.right - client.left - ListView_GetColumnWidth(list, 0);
  ListView_SetColumnWidth(list, 1, rest > 0 ? rest : 0);
}

// Changes the button and the Close entry of the system menu together, so both show the same state.
void MainDialog::EnableCloseButton(bool enabled) {
  const HWND close = ::GetDlgItem(window_, IDCANCEL);
  // A disabled control loses the focus, and with no focus every key reaches the dialog as a
  // system key, which the dialog manager passes by: the focus goes to the list first.
  if (!enabled && ::GetFocus() == close) {
    ::SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(List()), TRUE);
  }
  ::EnableWindow(close, enabled ? TRUE : FALSE);
  ::EnableMenuItem(::GetSystemMenu(window_, FALSE), SC_CLOSE,
                   MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

std::optional<common::MainWindow::Credentials> MainDialog::AskSignIn(std::u16string_view product,
                                                                     std::u16string_view user,
                                                                     std::u16string_view password) {
  return UserInputDialog(instance_, window_, icon_).Ask(product, user, password);
}

// Only queues the message and returns; the run starts when the message loop reaches it.
void MainDialog::PostRunCountermeasure() { ::PostMessageW(window_, kRunCountermeasure, 0, 0); }

void MainDialog::PumpMessages() {
  MSG message;
  // The null window takes in messages for all windows of this thread. The loop ends when the queue
  // is empty and does not wait for more.
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // The keyboard as the dialog's own loop handles it: Tab between the controls, Enter on
    // the focused enabled one, Esc as the close the dialog refuses while the run works.
    if (::IsDialogMessageW(window_, &message)) {
      // Read after IsDialogMessageW has moved the focus, so the trace names the control Tab
      // arrived at.
      if (message.message == WM_KEYDOWN && message.wParam == VK_TAB)
        Trace(u"focus", WindowText(::GetFocus()));
      continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

// Sleeps until the handle is signalled or a message arrives. True means signalled, false that the
// wait itself failed.
bool MainDialog::DispatchUntilSignalled(HANDLE handle) {
  for (;;) {
    const DWORD woken = ::MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0) return true;
    if (woken == WAIT_FAILED) return false;
    // The queue must be emptied before the next wait, which wakes for newly arrived input and not
    // for messages already seen and left there.
    PumpMessages();
  }
}

bool MainDialog::WaitForEnd(platform::StartedProcess& process) {
  const HANDLE handle = platform::win32::ProcessHandleOf(process);
  // False covers a missing handle and a failed wait as well as a process that does not report its
  // end.
  if (handle == nullptr || !DispatchUntilSignalled(handle)) return false;
  return process.HasEnded();
}

void MainDialog::RunAside(const std::function<void()>& work) {
  // Manual reset and not yet signalled: once set it stays set, so work that ends before the wait
  // begins is not missed.
  const HANDLE ended = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Without an event to wait on, the work is done here and the window waits with it.
  if (ended == nullptr) {
    work();
    return;
  }
  std::thread worker([&] {
    work();
    ::SetEvent(ended);
  });
  (void)DispatchUntilSignalled(ended);
  // Also holds when the wait failed: the worker must be finished before the event it sets is
  // closed and the captured references go.
  worker.join();
  ::CloseHandle(ended);
}

}  // namespace brevark::ui::win32
