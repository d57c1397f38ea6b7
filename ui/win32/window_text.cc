/*
 * Reads window texts into UTF-16 strings and writes trace lines to the debugger output.
 */
#include "ui/win32/window_text.h"

#include "text/wide_nls.h"

namespace brevark::ui::win32 {

std::u16string WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // The reported length can exceed the real one, so the copied count decides; the extra unit holds
  // the terminator.
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text::FromWide(text);
}

void Trace(std::u16string_view what, std::u16string_view text) {
  std::u16string line(what);
  line += u": ";
  line += text;
  line += u"\n";
  ::OutputDebugStringW(text::Wide(line).c_str());
}

}  // namespace brevark::ui::win32
