#include <windows.h>

#include "platform/win32/file_io.h"
#include "text/codepage.h"
#include "text/wide_nls.h"
#include "tools/common/report_folder.h"

namespace brevark::tools {
namespace {

// A writer killed before its rename leaves ".NAME.<process>.tmp": only such names of this
// file, which nothing but a writer of it makes, are taken away.
void RemoveLeftovers(const std::filesystem::path& folder, const std::wstring& name) {
  const std::wstring prefix = L"." + name + L".";
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW((folder / (prefix + L"*.tmp")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        IsLeftoverOf(text::ToUtf8(text::FromWide(prefix)),
                     text::ToUtf8(text::FromWide(found.cFileName)))) {
      ::DeleteFileW((folder / found.cFileName).c_str());
    }
  } while (::FindNextFileW(search, &found) != 0);
  ::FindClose(search);
}

}  // namespace

// CREATE_NEW fails on anything already at the temporary name, a link included; the rename
// replaces the report's name itself, whatever stands there.
bool ReplaceReportFile(const std::filesystem::path& folder, std::u16string_view file_name,
                       std::string_view report, std::string* error) {
  const std::wstring name = text::Wide(file_name);
  const std::filesystem::path target = folder / name;
  RemoveLeftovers(folder, name);
  const std::filesystem::path temporary =
      folder / (L"." + name + L"." + std::to_wstring(::GetCurrentProcessId()) + L".tmp");
  const auto failed = [&](const char* step) {
    *error = std::string(step) + " [" + std::to_string(::GetLastError()) + "]";
    return false;
  };
  const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failed("cannot create a file in the folder");
  DWORD written = 0;
  const bool complete =
      ::WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr) &&
      written == report.size() && ::FlushFileBuffers(file);
  const DWORD write_error = ::GetLastError();
  ::CloseHandle(file);
  if (!complete) {
    ::DeleteFileW(temporary.c_str());
    ::SetLastError(write_error);
    return failed("cannot write the report");
  }
  // The earlier report may be held for a moment by a scanner on the share's server.
  if (!platform::win32::RetryWhileHeld([&] {
        return ::MoveFileExW(temporary.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      })) {
    const DWORD move_error = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    ::SetLastError(move_error);
    return failed("cannot replace the earlier report");
  }
  return true;
}

}  // namespace brevark::tools
