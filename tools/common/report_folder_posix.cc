#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/file_io.h"
#include "text/codepage.h"
#include "tools/common/report_folder.h"

namespace brevark::tools {
namespace {

// A writer killed before its rename leaves ".NAME.<process>.tmp": only such names of this
// file, which nothing but a writer of it makes, are taken away.
void RemoveLeftovers(int directory, const std::string& name) {
  DIR* folder = ::fdopendir(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder == nullptr) return;
  const std::string prefix = "." + name + ".";
  while (const dirent* entry = ::readdir(folder)) {
    if (IsLeftoverOf(prefix, entry->d_name)) (void)::unlinkat(::dirfd(folder), entry->d_name, 0);
  }
  ::closedir(folder);
}

}  // namespace

// Inside the folder everything goes by names relative to it (openat, renameat), so a link
// put there in place of the temporary file is not followed, and one in place of the report
// is replaced, not written through.
bool ReplaceReportFile(const std::filesystem::path& folder, std::u16string_view file_name,
                       std::string_view report, std::string* error) {
  const auto failed = [&](const char* step) {
    *error = std::string(step) + ": " + std::strerror(errno);
    return false;
  };
  const platform::posix::Descriptor directory(
      ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.valid()) return failed("cannot open the folder");
  const std::string name = text::ToUtf8(file_name);
  RemoveLeftovers(directory.get(), name);
  const std::string temporary = "." + name + "." + std::to_string(::getpid()) + ".tmp";
  platform::posix::Descriptor file(::openat(directory.get(), temporary.c_str(),
                                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                            0644));
  if (!file.valid()) return failed("cannot create a file in the folder");
  const auto abandon = [&](const char* step) {
    const int kept = errno;
    (void)::unlinkat(directory.get(), temporary.c_str(), 0);
    errno = kept;
    return failed(step);
  };
  std::size_t written = 0;
  while (written < report.size()) {
    const ssize_t n = ::write(file.get(), report.data() + written, report.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return abandon("cannot write the report");
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(file.get()) != 0 || file.Close() != 0) return abandon("cannot write the report");
  if (::renameat(directory.get(), temporary.c_str(), directory.get(), name.c_str()) != 0) {
    return abandon("cannot replace the earlier report");
  }
  return true;
}

}  // namespace brevark::tools
