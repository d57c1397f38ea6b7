#include "platform/posix/posix_log_appender.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/file_io.h"

namespace brevark::platform::posix {

bool PosixLogAppender::AppendExclusive(std::u16string_view file, std::string_view bytes) {
  const auto host = machine_.HostPath(file);
  if (host.empty()) return false;
  // The log folder is open to every user: a link or a FIFO there is not the log.
  const Descriptor fd = OpenGuarded(host, O_WRONLY | O_APPEND | O_CREAT, 0666);
  if (!fd.valid()) return false;
  bool written = false;
  for (int waited = 0;
       !(written = ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) && waited < kLogWaitMilliseconds;
       waited += 10) {
    ::usleep(10'000);
  }
  while (written && !bytes.empty()) {
    const ssize_t done = ::write(fd.get(), bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    written = done > 0;
    if (written) bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return written;  // closing the file releases the lock
}

}  // namespace brevark::platform::posix
