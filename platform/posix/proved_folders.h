// Folders the guarded open has already walked to, kept open so that the next open below
// one of them starts there instead of at the root.
//
// Only a folder reached through folders that no other user may write is kept: nobody but
// this user and root can rename, replace or link anything on its way. One look at its path
// (lstat, no link followed at the end) before each use tells whether it is still the folder
// that was proved there, and gives its own rights afresh. A few dozen are kept, the least
// recently used closed first. What was proved holds for this process's user: a process that
// becomes another user forks first (the child forgets everything) or calls
// ForgetProvedFolders.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/posix/file_io.h"

namespace brevark::platform::posix {

class ProvedFolders {
 public:
  static constexpr std::size_t kCapacity = 64;

  struct Found {
    int fd;       // O_PATH; stays the keeper's, valid until the next Keep or ForgetAll
    bool shared;  // another user may write the folder itself
  };

  // The folder kept for path, if it is still there; a moved or removed one is forgotten.
  [[nodiscard]] std::optional<Found> Find(const std::string& path);

  // Takes a folder whose every folder above may be written by nobody else; the fd it
  // gives back is the kept one.
  int Keep(const std::string& path, Descriptor folder, const struct stat& info);

  void ForgetAll();

 private:
  struct Kept {
    Descriptor fd;
    dev_t device;
    ino_t inode;
    std::list<std::string>::iterator use;
  };

  void Forget(std::unordered_map<std::string, Kept>::iterator kept);

  std::unordered_map<std::string, Kept> kept_;
  std::list<std::string> by_use_;  // the most recently used first
};

}  // namespace brevark::platform::posix
