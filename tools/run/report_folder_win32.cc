#include <windows.h>

#include "text/wide_nls.h"
#include "tools/run/report_folder.h"

namespace brevark::tools {

// CREATE_NEW fails on anything already at the temporary name, a link included; the rename
// replaces the report's name itself, whatever stands there.
bool ReplaceReportFile(const std::filesystem::path& folder, std::u16string_view file_name,
                       std::string_view report, std::string* error) {
  const std::wstring name = text::Wide(file_name);
  const std::filesystem::path target = folder / name;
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
  const bool complete = ::WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr) &&
                        written == report.size() && ::FlushFileBuffers(file);
  const DWORD write_error = ::GetLastError();
  ::CloseHandle(file);
  if (!complete) {
    ::DeleteFileW(temporary.c_str());
    ::SetLastError(write_error);
    return failed("cannot write the report");
  }
  if (!::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD move_error = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    ::SetLastError(move_error);
    return failed("cannot replace the earlier report");
  }
  return true;
}

}  // namespace brevark::tools
