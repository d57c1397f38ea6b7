#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/file_io.h"
#include "tools/run/credentials_file.h"

namespace brevark::tools {

// Opened once, following no link and waiting on nothing (a FIFO put in its place), then
// checked and read through that one descriptor, so what is checked is what is read.
// Group and other bits clear: with an access list, its mask is in the group bits, so no
// named entry grants anything either.
std::optional<std::string> ReadPrivateFile(const std::filesystem::path& path, std::string* why) {
  const platform::posix::Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) {
    *why = errno == ENOENT ? "no credentials file " + path.string()
           : errno == ELOOP ? "the credentials file is a symbolic link"
                            : "cannot open the credentials file: " + std::string(std::strerror(errno));
    return std::nullopt;
  }
  struct stat info{};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    *why = "the credentials file is not a plain file";
    return std::nullopt;
  }
  if (info.st_uid != ::geteuid()) {
    *why = "the credentials file is not yours (it must belong to the user who runs brevark-run)";
    return std::nullopt;
  }
  if ((info.st_mode & 077) != 0) {
    *why = "others may read the credentials file (it must be mode 0600 or 0400)";
    return std::nullopt;
  }
  auto bytes = platform::posix::ReadAll(fd.get());
  if (!bytes) *why = "cannot read the credentials file";
  return bytes;
}

}  // namespace brevark::tools
