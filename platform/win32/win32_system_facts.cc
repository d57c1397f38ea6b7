#include "platform/win32/win32_system_facts.h"

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "text/wide_nls.h"

namespace brevark::platform::win32 {

using text::FromWide;

bool Win32SystemFacts::ComputerName(std::size_t capacity, std::u16string* name) {
  if (!computer_name_) {
    wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (::GetComputerNameW(buffer, &size) == 0) return false;
    computer_name_ = FromWide(std::wstring_view(buffer, size));
  }
  // As GetComputerNameW answers a buffer too small for the name and its terminator.
  if (computer_name_->size() + 1 > capacity) {
    ::SetLastError(ERROR_BUFFER_OVERFLOW);
    return false;
  }
  *name = *computer_name_;
  return true;
}

bool Win32SystemFacts::UserName(std::size_t capacity, std::u16string* name) {
  std::vector<wchar_t> buffer(capacity + 1, L'\0');
  DWORD size = static_cast<DWORD>(capacity);  // counts the terminator, as it comes back
  if (::GetUserNameW(buffer.data(), &size) == 0) return false;
  *name = FromWide(buffer.data());
  return true;
}

std::u16string Win32SystemFacts::WindowsFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const UINT length = ::GetWindowsDirectoryW(buffer, MAX_PATH + 1);
  // For a buffer that is too small the call returns the size it needs, so a length above MAX_PATH
  // means that no path was delivered.
  return length == 0 || length > MAX_PATH ? u"C:\\Windows" : FromWide(buffer);
}

// A 32-bit program on 64-bit Windows runs under WOW64; the function is looked up at run
// time, as a Windows without it is 32-bit. A 64-bit process is never under WOW64 and
// runs on nothing but 64-bit Windows.
bool Win32SystemFacts::Is64BitWindows() {
#ifdef _WIN64
  return true;
#else
  using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
  const auto function = reinterpret_cast<IsWow64ProcessFunction>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), "IsWow64Process")));
  BOOL wow64 = FALSE;
  return function != nullptr && function(::GetCurrentProcess(), &wow64) != 0 && wow64 != FALSE;
#endif
}

// GetVersionExW answers as the program's manifest allows; ntdll's RtlGetVersion tells the
// truth.
std::u16string Win32SystemFacts::WindowsVersion() {
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto function = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll"), "RtlGetVersion")));
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (function == nullptr || function(&version) != 0) return {};
  return FromWide(std::to_wstring(version.dwMajorVersion) + L"." +
                  std::to_wstring(version.dwMinorVersion) + L"." +
                  std::to_wstring(version.dwBuildNumber));
}

std::u16string Win32SystemFacts::ProgramPath() {
  std::vector<wchar_t> buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return FromWide(std::wstring_view(buffer.data(), length));
    buffer.resize(buffer.size() * 2);
  }
}

LocalTime Win32SystemFacts::Now() {
  SYSTEMTIME time{};
  ::GetLocalTime(&time);
  return {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

std::u16string Win32SystemFacts::CommonAppDataFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  if (::SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_DEFAULT, buffer) !=
      S_OK) {
    return {};
  }
  std::u16string folder = FromWide(buffer);
  while (!folder.empty() && folder.back() == u'\\') folder.pop_back();
  return folder;
}

}  // namespace brevark::platform::win32
