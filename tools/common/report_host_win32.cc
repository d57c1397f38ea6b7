#include <windows.h>

#include "platform/win32/file_io.h"
#include "platform/win32/win32_platform.h"
#include "text/codepage.h"
#include "text/wide_nls.h"
#include "tools/common/report_host.h"

namespace brevark::tools {
namespace {

class Win32ReportHost final : public ReportHost {
 public:
  platform::Ports ports() override { return platform_.ports(); }

  std::optional<std::string> ReadWholeFile(std::u16string_view path) override {
    return platform::win32::ReadWholeFile(path);
  }

  std::optional<std::vector<std::u16string>> FolderNames(std::u16string_view folder) override {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((text::Wide(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return names;
      return std::nullopt;
    }
    do {
      const std::wstring_view name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(text::FromWide(name));
    } while (::FindNextFileW(search, &found) != 0);
    ::FindClose(search);
    return names;
  }

  std::u16string FileArgument(std::string_view argument) override {
    return text::FromUtf8(argument);
  }

 private:
  platform::win32::Win32Platform platform_;
};

}  // namespace

// The tool's version is in its own file's version resource, as the PC reads it.
std::unique_ptr<ReportHost> MakeReportHost(OwnVersion) {
  return std::make_unique<Win32ReportHost>();
}

}  // namespace brevark::tools
