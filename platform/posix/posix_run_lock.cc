#include "platform/posix/posix_run_lock.h"

#include <fcntl.h>
#include <sys/file.h>

namespace brevark::platform::posix {

bool PosixRunLock::TryTake(std::u16string_view folder) {
  if (held_.valid()) return true;
  const std::filesystem::path path = machine_.HostPath(folder);
  if (path.empty()) return false;
  // A folder anyone may open for reading may be locked by every user; a link planted in its
  // place is not opened, and counts as a lock that cannot be had.
  Descriptor fd = OpenGuarded(path, O_RDONLY | O_DIRECTORY);
  if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
  held_ = std::move(fd);
  return true;
}

}  // namespace brevark::platform::posix
