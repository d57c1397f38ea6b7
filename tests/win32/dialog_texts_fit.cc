// Whether every static text of brevark.exe's two dialogs fits its control when drawn in
// the dialog's own font, as the PC's fonts give it (built with the program's resources).
// Prints the display's DPI ("dpi: 144"), then one line per text ("fits" or "cut", the size
// it needs and the size it has), and exits 1 when one is cut. Needs a display.
#include <windows.h>

#include <cstdio>
#include <string>

#include "ui/win32/resource_ids.h"

namespace {

void Print(const std::wstring& line) {
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, bytes.data(), size, nullptr, nullptr);
  std::fputs(bytes.c_str(), stdout);
  std::fputc('\n', stdout);
}

INT_PTR CALLBACK NoHandling(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

struct Check {
  int dialog;
  int cut;
};

// A static text fits when the text, wrapped as the control wraps it, needs no more than
// the control's client area.
BOOL CALLBACK CheckText(HWND control, LPARAM context) {
  auto* check = reinterpret_cast<Check*>(context);
  wchar_t class_name[32] = {};
  ::GetClassNameW(control, class_name, 32);
  wchar_t text[512] = {};
  ::GetWindowTextW(control, text, 512);
  if (lstrcmpiW(class_name, L"Static") != 0 || text[0] == L'\0') return TRUE;
  const LONG style = ::GetWindowLongW(control, GWL_STYLE);
  RECT has{};
  ::GetClientRect(control, &has);
  RECT needs{0, 0, has.right, 0};
  const HDC dc = ::GetDC(control);
  const HGDIOBJ before =
      ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
  ::DrawTextW(dc, text, -1, &needs,
              DT_CALCRECT | DT_WORDBREAK | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0));
  ::SelectObject(dc, before);
  ::ReleaseDC(control, dc);
  const bool fits = needs.right <= has.right && needs.bottom <= has.bottom;
  if (!fits) ++check->cut;
  Print(std::wstring(fits ? L"fits" : L"cut") + L": dialog " + std::to_wstring(check->dialog) +
        L" \"" + text + L"\" needs " + std::to_wstring(needs.right) + L"x" +
        std::to_wstring(needs.bottom) + L" px, has " + std::to_wstring(has.right) + L"x" +
        std::to_wstring(has.bottom));
  return TRUE;
}

}  // namespace

int wmain() {
  const HDC screen = ::GetDC(nullptr);
  std::printf("dpi: %d\n", ::GetDeviceCaps(screen, LOGPIXELSX));
  ::ReleaseDC(nullptr, screen);
  int cut = 0;
  for (const int id : {IDD_BREVARK_DIALOG, IDD_USERINP_DIALOG}) {
    const HWND dialog = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                             nullptr, NoHandling, 0);
    if (dialog == nullptr) {
      std::printf("dialog %d could not be made (error %lu)\n", id, ::GetLastError());
      return 1;
    }
    Check check{id, 0};
    ::EnumChildWindows(dialog, CheckText, reinterpret_cast<LPARAM>(&check));
    ::DestroyWindow(dialog);
    cut += check.cut;
  }
  return cut == 0 ? 0 : 1;
}
