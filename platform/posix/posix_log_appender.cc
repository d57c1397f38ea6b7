#include "platform/posix/posix_log_appender.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace brevark::platform::posix {

bool PosixLogAppender::AppendExclusive(std::u16string_view file, std::string_view bytes) {
  const auto host = machine_.HostPath(file);
  if (host.empty()) return false;
  const int fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool written = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  while (written && !bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    written = done > 0;
    if (written) bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  ::close(fd);  // also releases the lock
  return written;
}

}  // namespace brevark::platform::posix
