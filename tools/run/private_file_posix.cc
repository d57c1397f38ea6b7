#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/file_io.h"
#include "tools/run/credentials_file.h"
#include "tools/run/run_texts.h"

namespace brevark::tools {

// Opened once, following no link and waiting on nothing (a FIFO put in its place), then
// checked and read through that one descriptor, so what is checked is what is read.
// Group and other bits clear: with an access list, its mask is in the group bits, so no
// named entry grants anything either.
std::optional<std::string> ReadPrivateFile(const std::filesystem::path& path, std::string* why) {
  const platform::posix::Descriptor fd(
      ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) {
    const int error = errno;
    *why = error == ENOENT  ? Reason(kNoCredentialsFile, {text::FromUtf8(path.string())})
           : error == ELOOP ? Reason(kCredentialsIsLink)
                            : Reason(kCredentialsNotOpened, {text::FromUtf8(std::strerror(error))});
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    *why = Reason(kCredentialsNotPlainFile);
    return std::nullopt;
  }
  if (info.st_uid != ::geteuid()) {
    *why = Reason(kCredentialsNotYours);
    return std::nullopt;
  }
  if ((info.st_mode & 077) != 0) {
    *why = Reason(kCredentialsReadableByOthers, {kOnlyOwnerByMode});
    return std::nullopt;
  }
  auto bytes = platform::posix::ReadAll(fd.get());
  if (!bytes) *why = Reason(kCredentialsUnread);
  return bytes;
}

}  // namespace brevark::tools
