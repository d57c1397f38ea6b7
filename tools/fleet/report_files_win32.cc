#include <windows.h>

#include "platform/win32/handle.h"
#include "tools/fleet/report_files.h"

namespace brevark::fleet {
namespace {

std::string Utf8(const wchar_t* name) {
  const std::filesystem::path path(name);
  // u8string gives char8_t text, a type of its own, so it is copied unit by unit into a
  // std::string.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

// A reparse point (a link) is opened as itself and named; a device or pipe is no disk file.
bool ForEachReportFile(const std::filesystem::path& folder, std::uintmax_t limit,
                       const std::function<void(ReportFile&)>& each, std::string* why) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW((folder / L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    *why = "cannot read the folder [" + std::to_string(::GetLastError()) + "]";
    return false;
  }
  ReportFile file;
  do {
    file.name = Utf8(found.cFileName);
    if (!IsReportName(file.name)) continue;
    file.bytes.clear();
    file.problem.clear();
    const platform::win32::Handle handle(::CreateFileW(
        (folder / found.cFileName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    if (!handle.valid()) {
      file.problem = "cannot be read [" + std::to_string(::GetLastError()) + "]";
    } else if (::GetFileType(handle.get()) != FILE_TYPE_DISK ||
               !::GetFileInformationByHandle(handle.get(), &info) ||
               (info.dwFileAttributes &
                (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
      file.problem = "not a plain file";
    } else if (!::GetFileSizeEx(handle.get(), &size) ||
               static_cast<std::uintmax_t>(size.QuadPart) > limit) {
      file.problem = "too large for a report (" + std::to_string(size.QuadPart) + " bytes)";
    } else {
      file.bytes.resize(static_cast<std::size_t>(size.QuadPart));
      DWORD read = 0;
      if (!::ReadFile(handle.get(), file.bytes.data(), static_cast<DWORD>(file.bytes.size()), &read,
                      nullptr) ||
          read != file.bytes.size()) {
        file.bytes.clear();
        file.problem = "cannot be read";
      }
    }
    each(file);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return true;
}

}  // namespace brevark::fleet
