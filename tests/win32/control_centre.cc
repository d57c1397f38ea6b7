// The screen point at the centre of a control of a visible top-level window, for the
// scripted user's clicks under Wine, where a window's controls are not windows of the
// display:  control_centre TITLE_PREFIX CONTROL_ID  prints "X Y"; exit 1 when there is none.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

struct Search {
  const wchar_t* title_prefix;
  HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  wchar_t title[256] = {};
  ::GetWindowTextW(window, title, 256);
  if (::IsWindowVisible(window) &&
      std::wcsncmp(title, search->title_prefix, std::wcslen(search->title_prefix)) == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: control_centre TITLE_PREFIX CONTROL_ID\n");
    return 2;
  }
  Search search{argv[1], nullptr};
  ::EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
  const HWND control = search.found == nullptr
                           ? nullptr
                           : ::GetDlgItem(search.found, std::wcstol(argv[2], nullptr, 10));
  RECT bounds{};
  if (control == nullptr || !::GetWindowRect(control, &bounds)) return 1;
  std::printf("%ld %ld\n", (bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
  return 0;
}
