// Where the text rules under test take their tables from, for the few cases in which those
// tables differ: ICU on Linux, the NLS functions of Windows, or Wine's copy of them.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace brevark::testing {

enum class TextTables { kIcu, kWindows, kWine };

inline TextTables CurrentTextTables() {
#ifdef _WIN32
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr
             ? TextTables::kWine
             : TextTables::kWindows;
#else
  return TextTables::kIcu;
#endif
}

}  // namespace brevark::testing
