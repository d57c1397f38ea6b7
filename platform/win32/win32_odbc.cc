#include "platform/win32/win32_odbc.h"

#include <windows.h>

namespace brevark::platform::win32 {
namespace {

using GetInstalledDriversFunction = BOOL(WINAPI*)(LPWSTR, WORD, WORD*);

// The installer library, resolved once: a PC without it has no driver list.
GetInstalledDriversFunction InstalledDriversFunction() {
  static const GetInstalledDriversFunction function = [] {
    const HMODULE installer = ::LoadLibraryW(L"odbccp32.dll");
    return installer == nullptr
               ? nullptr
               : reinterpret_cast<GetInstalledDriversFunction>(reinterpret_cast<void*>(
                     ::GetProcAddress(installer, "SQLGetInstalledDriversW")));
  }();
  return function;
}

}  // namespace

bool Win32Odbc::GetInstalledDrivers(std::vector<char16_t>& buffer, std::uint16_t* length) {
  const GetInstalledDriversFunction function = InstalledDriversFunction();
  if (function == nullptr) return false;
  WORD delivered = 0;
  if (function(reinterpret_cast<LPWSTR>(buffer.data()), static_cast<WORD>(buffer.size()),
               &delivered) == 0) {
    return false;
  }
  *length = delivered;
  return true;
}

}  // namespace brevark::platform::win32
