// A stand-in for the Visual C++ runtime's installer: it registers the runtime the way the
// real one does. While it runs, a file beside it says so; where a ".hold" file lies beside
// it, it waits until that file is gone, so that a test can act in the middle of the wait
// for as long as it needs (ten minutes at most: then it gives up, as hung).
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t self[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  const std::wstring marker = std::wstring(self) + L".running";
  const HANDLE running = ::CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
  if (running != INVALID_HANDLE_VALUE) ::CloseHandle(running);
  const std::wstring hold = std::wstring(self) + L".hold";
  for (int tenth = 0; ::GetFileAttributesW(hold.c_str()) != INVALID_FILE_ATTRIBUTES; ++tenth) {
    if (tenth == 6000) {
      ::DeleteFileW(marker.c_str());
      return 1;
    }
    ::Sleep(100);
  }
  HKEY key = nullptr;
  // The runtime of the package's bitness, registered in the 32-bit view as the real one does.
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                        L"SOFTWARE\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\" RUNTIME_ARCH, 0,
                        nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
    const DWORD installed = 1;
    const DWORD major = 14;
    ::RegSetValueExW(key, L"Installed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&installed),
                     sizeof installed);
    ::RegSetValueExW(key, L"Major", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&major),
                     sizeof major);
    ::RegCloseKey(key);
  }
  ::DeleteFileW(marker.c_str());
  return 0;
}
