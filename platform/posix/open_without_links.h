// Opening a path below a folder that another user may write: no link is followed on the way
// nor at the end, as if each name were opened with O_NOFOLLOW, and only folders are passed.
#pragma once

#include <sys/types.h>

#include <span>
#include <string>

namespace brevark::platform::posix {

// openat(2) of names[0]/names[1]/... relative to folder; the descriptor, or -1 and errno
// (ELOOP for a link). The kernel resolves the whole path at once where it can (openat2 with
// RESOLVE_NO_SYMLINKS); where it cannot (before Linux 5.6, or under a tool that does not
// know the call), OpenNameByName does it.
[[nodiscard]] int OpenWithoutLinks(int folder, std::span<const std::string> names, int flags,
                                   mode_t mode);

// The same, one name at a time: each folder opened with O_NOFOLLOW from the one before.
[[nodiscard]] int OpenNameByName(int folder, std::span<const std::string> names, int flags,
                                 mode_t mode);

}  // namespace brevark::platform::posix
