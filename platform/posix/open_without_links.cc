/*
 * Tries to open a path under a folder in one openat2 call and, if the system lacks that call,
 * walks it name by name, each step starting from the folder the last one opened. Both ways return
 * the descriptor or -1 with errno set.
 */
#include "platform/posix/open_without_links.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/posix/file_io.h"

namespace brevark::platform::posix {

int OpenWithoutLinks(int folder, std::span<const std::string> names, int flags, mode_t mode) {
  std::string path;
  for (const std::string& name : names) {
    if (!path.empty()) path += '/';
    path += name;
  }
  // openat2 refuses the flags that open(2) ignores for a path-only descriptor.
  const int path_only = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  open_how how{};
  how.flags =
      static_cast<std::uint64_t>(((flags & O_PATH) != 0 ? flags & path_only : flags) | O_NOFOLLOW);
  // openat2 fails with EINVAL on a nonzero mode without a creating flag, where openat would ignore
  // it.
  how.mode = (flags & O_CREAT) != 0 ? mode : 0;
  how.resolve = RESOLVE_NO_SYMLINKS;
  const long fd = ::syscall(SYS_openat2, folder, path.c_str(), &how, sizeof how);
  // Just ENOSYS leads to the walk; another failure, such as ELOOP for a link, is the final answer.
  if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
  return OpenNameByName(folder, names, flags, mode);
}

int OpenNameByName(int folder, std::span<const std::string> names, int flags, mode_t mode) {
  // With no names, size() - 1 below would wrap around.
  if (names.empty()) {
    errno = EINVAL;
    return -1;
  }
  Descriptor current;
  int at = folder;
  for (const std::string& name : names.first(names.size() - 1)) {
    // Without O_DIRECTORY, so that a link is told from a file as the kernel's walk tells it.
    current = Descriptor(::openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!current.valid() || ::fstat(current.get(), &info) != 0) return -1;
    if (!S_ISDIR(info.st_mode)) {
      errno = S_ISLNK(info.st_mode) ? ELOOP : ENOTDIR;
      return -1;
    }
    at = current.get();
  }
  return ::openat(at, names.back().c_str(), flags | O_NOFOLLOW, mode);
}

}  // namespace brevark::platform::posix
