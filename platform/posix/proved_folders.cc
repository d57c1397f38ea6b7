/*
 * Keeps a limited number of open folders by path, the most recently used first. kept_ holds the
 * descriptors and by_use_ their order; each entry points at its place in the list, so both must
 * change together.
 */
#include "platform/posix/proved_folders.h"

namespace brevark::platform::posix {

std::optional<ProvedFolders::Found> ProvedFolders::Find(const std::string& path) {
  const auto found = kept_.find(path);
  if (found == kept_.end()) return std::nullopt;
  struct stat info {};
  // lstat does not follow a link put in the folder's place, and the device and inode expose a
  // different folder under the same name. Either way the entry is dropped.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
      info.st_dev != found->second.device || info.st_ino != found->second.inode) {
    Forget(found);
    return std::nullopt;
  }
  // splice moves the list node without invalidating the iterator stored in the entry.
  by_use_.splice(by_use_.begin(), by_use_, found->second.use);
  return Found{found->second.fd.get(), OthersMayWrite(info)};
}

int ProvedFolders::Keep(const std::string& path, Descriptor folder, const struct stat& info) {
  // emplace would leave an existing entry in place, so the old one goes first.
  if (const auto old = kept_.find(path); old != kept_.end()) Forget(old);
  // The folder in use is never the oldest: it was found or kept just before.
  while (kept_.size() >= kCapacity) Forget(kept_.find(by_use_.back()));
  by_use_.push_front(path);
  // The number is read before the move empties folder. The cache keeps ownership, so it is good
  // only while the entry is kept.
  const int fd = folder.get();
  kept_.emplace(path, Kept{std::move(folder), info.st_dev, info.st_ino, by_use_.begin()});
  return fd;
}

void ProvedFolders::Forget(std::unordered_map<std::string, Kept>::iterator kept) {
  // The list node goes first, because its iterator is stored in the map entry erased next.
  by_use_.erase(kept->second.use);
  kept_.erase(kept);
}

void ProvedFolders::ForgetAll() {
  kept_.clear();
  by_use_.clear();
}

}  // namespace brevark::platform::posix
