// The system the tests run on, for the few cases in which it answers differently: Linux
// (ICU's tables, the machine directory), Windows, or Wine standing in for Windows.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace brevark::testing {

enum class System { kLinux, kWindows, kWine };

inline System CurrentSystem() {
#ifdef _WIN32
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr
             ? System::kWine
             : System::kWindows;
#else
  return System::kLinux;
#endif
}

// Whether test machines can have shares (\\SERVER\share): the machine directory can, the
// Wine test PC cannot.
inline bool HasShares() { return CurrentSystem() == System::kLinux; }

}  // namespace brevark::testing
