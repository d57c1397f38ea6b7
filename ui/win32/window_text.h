// Texts of windows and controls as the core's UTF-16 strings, whatever their length.
#pragma once

#include <windows.h>

#include <string>

namespace brevark::ui::win32 {

[[nodiscard]] std::u16string WindowText(HWND window);

// What the user sees happen, for support engineers and end-to-end tests: one line per
// message box and status text through OutputDebugStringW (a debugger, DebugView, or Wine's
// debugstr channel shows it).
void Trace(std::u16string_view what, std::u16string_view text);

}  // namespace brevark::ui::win32
