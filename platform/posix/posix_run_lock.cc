#include "platform/posix/posix_run_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <string>

namespace brevark::platform::posix {

bool PosixRunLock::TryTake(std::u16string_view folder) {
  if (held_.valid()) return true;
  const std::filesystem::path path = machine_.HostPath(std::u16string(folder) + u"\\Brevark.lock");
  if (path.empty()) return false;
  // For reading: a user may lock the file that another user made. A link or FIFO planted
  // in its place is not opened, and counts as a lock that cannot be had.
  Descriptor fd = OpenGuarded(path, O_RDONLY | O_CREAT, 0666);
  if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
  held_ = std::move(fd);
  return true;
}

}  // namespace brevark::platform::posix
