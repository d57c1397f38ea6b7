#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/posix/file_io.h"
#include "tools/fleet/report_files.h"

namespace brevark::fleet {

bool ForEachReportFile(const std::filesystem::path& folder, std::uintmax_t limit,
                       const std::function<void(ReportFile&)>& each, std::string* why) {
  const int directory_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd < 0) {
    *why = std::string("cannot read the folder: ") + std::strerror(errno);
    return false;
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> directory(::fdopendir(directory_fd), &::closedir);
  if (!directory) {
    ::close(directory_fd);
    *why = std::string("cannot read the folder: ") + std::strerror(errno);
    return false;
  }
  ReportFile file;
  while (const dirent* entry = ::readdir(directory.get())) {
    if (!IsReportName(entry->d_name)) continue;
    file.name = entry->d_name;
    file.bytes.clear();
    file.problem.clear();
    const platform::posix::Descriptor fd(
        ::openat(directory_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() && errno != ELOOP) {
      file.problem = std::string("cannot be read: ") + std::strerror(errno);
    } else if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
      file.problem = "not a plain file";
    } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
      file.problem = "too large for a report (" + std::to_string(info.st_size) + " bytes)";
    } else if (auto bytes = platform::posix::ReadAll(fd.get())) {
      file.bytes = std::move(*bytes);
    } else {
      file.problem = "cannot be read";
    }
    each(file);
  }
  return true;
}

}  // namespace brevark::fleet
