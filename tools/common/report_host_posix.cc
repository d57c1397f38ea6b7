#include <filesystem>

#include "platform/posix/file_io.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/windows_path.h"
#include "text/codepage.h"
#include "tools/common/report_host.h"

namespace brevark::tools {
namespace {

class PosixReportHost final : public ReportHost {
 public:
  explicit PosixReportHost(OwnVersion version)
      : platform_(platform::posix::Machine::FromEnvironment(),
                  {version.major, version.minor, version.build, version.revision}) {}

  platform::Ports ports() override { return platform_.ports(); }

  std::optional<std::vector<std::u16string>> FolderNames(std::u16string_view folder) override {
    std::vector<std::u16string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(platform_.machine().HostPath(folder), ec), end;
         !ec && it != end; it.increment(ec)) {
      names.push_back(text::FromUtf8(it->path().filename().string()));
    }
    if (ec && ec != std::errc::no_such_file_or_directory) return std::nullopt;
    return names;
  }

  std::optional<std::string> ReadWholeFile(std::u16string_view path) override {
    return platform::posix::ReadWholeFile(platform_.machine().HostPath(path));
  }

  // A host path becomes its Windows path on the machine (below Z: outside of it).
  std::u16string FileArgument(std::string_view argument) override {
    std::u16string text = text::FromUtf8(argument);
    if (platform::posix::ParseWindowsPath(text)) return text;
    return platform_.machine().WindowsPathOf(std::filesystem::path(argument));
  }

 private:
  platform::posix::PosixPlatform platform_;
};

}  // namespace

std::unique_ptr<ReportHost> MakeReportHost(OwnVersion version) {
  return std::make_unique<PosixReportHost>(version);
}

}  // namespace brevark::tools
