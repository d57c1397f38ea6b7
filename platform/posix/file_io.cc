#include "platform/posix/file_io.h"

#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <random>
#include <string_view>
#include <vector>

#include "platform/posix/open_without_links.h"
#include "platform/posix/proved_folders.h"
#include "platform/windows_errors.h"

namespace brevark::platform::posix {
namespace {

constexpr std::size_t kSuffixLength = 6;

bool IsAlphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string suffix;
  for (std::size_t i = 0; i < kSuffixLength; ++i) suffix.push_back(kLetters[pick(generator)]);
  return suffix;
}

// The replacement takes the old file's owner, group, mode and access list. false with
// errno EPERM when this user may not give the file its owner or group.
bool CopyOwnerAndRights(const struct stat& old, int from, int to) {
  if (::fchown(to, old.st_uid, old.st_gid) != 0 || ::fchmod(to, old.st_mode & 07777) != 0) {
    return false;
  }
  acl_t acl = acl_get_fd(from);
  if (acl == nullptr) return errno == ENOTSUP;  // a file system without access lists
  const bool copied = acl_set_fd(to, acl) == 0;
  acl_free(acl);
  return copied;
}

std::mutex& ProvedFoldersMutex() {
  static std::mutex mutex;
  return mutex;
}

// One for the process, shared by every thread's opens. A forked child starts again from the
// root, as it may become another user, and finds the lock free whatever another thread held.
ProvedFolders& KeptFolders() {
  static ProvedFolders folders;
  static const int watched =
      ::pthread_atfork([] { ProvedFoldersMutex().lock(); }, [] { ProvedFoldersMutex().unlock(); },
                       [] {
                         KeptFolders().ForgetAll();
                         ProvedFoldersMutex().unlock();
                       });
  (void)watched;
  return folders;
}

}  // namespace

bool OthersMayWrite(const struct stat& info) {
  // With an access list the group bits are its mask: no write there, no named entry writes.
  return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 ||
         (info.st_uid != ::geteuid() && info.st_uid != 0);
}

bool OthersMayWrite(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) != 0 || OthersMayWrite(info);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) {
    const int saved = errno;
    ::close(fd_);
    errno = saved;
  }
}

int Descriptor::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int Descriptor::Close() {
  const int result = ::close(fd_);
  fd_ = -1;
  return result;
}

Descriptor OpenGuarded(const std::filesystem::path& path, int flags, mode_t mode,
                       struct stat* opened) {
  const std::string& full = path.native();
  if (full.empty() || full.front() != '/') {
    errno = EINVAL;
    return Descriptor();
  }
  // The names below the root, as lexically_normal leaves them: "." dropped, ".." taking away
  // the name before it (at the root, nothing).
  std::vector<std::string> names;
  for (std::size_t at = 1; at <= full.size();) {
    const std::size_t end = std::min(full.find('/', at), full.size());
    const std::string_view name(full.data() + at, end - at);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.emplace_back(name);
    }
    at = end + 1;
  }
  if (names.empty()) return Descriptor(::open("/", flags | O_CLOEXEC));
  // folders[i] is the folder names[i] is looked up in.
  std::vector<std::string> folders{"/"};
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    folders.push_back((i == 0 ? "" : folders.back()) + "/" + names[i]);
  }
  const std::lock_guard<std::mutex> lock(ProvedFoldersMutex());
  ProvedFolders& proved = KeptFolders();
  // The walk starts at the deepest folder on the way that was proved before, else at the root.
  std::size_t i = folders.size();
  std::optional<ProvedFolders::Found> start;
  while (!start && i > 0) start = proved.Find(folders[--i]);
  int folder = -1;
  bool shared = false;
  if (start) {
    folder = start->fd;
    shared = start->shared;
  } else {
    Descriptor root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!root.valid() || ::fstat(root.get(), &info) != 0) return Descriptor();
    shared = OthersMayWrite(info);
    folder = proved.Keep("/", std::move(root), info);
  }
  // Folders nobody else may write: one name at a time, links followed as open(2) does, each
  // folder kept. Folders on the way are opened as paths only, so search rights suffice.
  for (; i + 1 < names.size() && !shared; ++i) {
    Descriptor next(::openat(folder, names[i].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!next.valid() || ::fstat(next.get(), &info) != 0) return Descriptor();
    shared = OthersMayWrite(info);
    folder = proved.Keep(folders[i + 1], std::move(next), info);
  }
  const int open_flags = flags | O_CLOEXEC | O_NONBLOCK;
  Descriptor fd(shared ? OpenWithoutLinks(folder, std::span(names).subspan(i), open_flags, mode)
                       : ::openat(folder, names.back().c_str(), open_flags, mode));
  struct stat info {};
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0) return Descriptor();
  // O_NONBLOCK stays: it changes nothing for a regular file or a folder.
  if (!S_ISREG(info.st_mode) && !((flags & O_DIRECTORY) != 0 && S_ISDIR(info.st_mode))) {
    errno = EACCES;
    return Descriptor();
  }
  if (opened != nullptr) *opened = info;
  return fd;
}

void ForgetProvedFolders() {
  const std::lock_guard<std::mutex> lock(ProvedFoldersMutex());
  KeptFolders().ForgetAll();
}

int WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
  const Descriptor folder = OpenGuarded(path.parent_path(), O_RDONLY | O_DIRECTORY);
  if (!folder.valid()) return errno;
  const std::string name = path.filename().string();
  std::string temporary;
  Descriptor fd;
  for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
    temporary = "." + name + "." + RandomSuffix();
    fd = Descriptor(::openat(folder.get(), temporary.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid() && errno != EEXIST) return errno;
  }
  if (!fd.valid()) return EEXIST;
  int error = 0;
  if (!WriteAllAt(fd.get(), bytes, 0) || ::fsync(fd.get()) != 0 || fd.Close() != 0 ||
      ::linkat(folder.get(), temporary.c_str(), folder.get(), name.c_str(), 0) != 0) {
    error = errno != 0 ? errno : EIO;
  }
  (void)::unlinkat(folder.get(), temporary.c_str(), 0);
  if (error == 0) (void)::fsync(folder.get());
  return error;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t limit) {
  struct stat opened {};
  const Descriptor fd = OpenGuarded(path, O_RDONLY, 0, &opened);
  if (!fd.valid()) return std::nullopt;
  return ReadAll(fd.get(), opened.st_size, limit);
}

bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

std::optional<std::string> ReadAll(int fd, std::optional<off_t> size, std::size_t limit) {
  std::string bytes;
  char chunk[65536];
  for (;;) {
    if ((size && static_cast<std::uintmax_t>(*size) > limit) || bytes.size() > limit) {
      errno = EFBIG;
      return std::nullopt;
    }
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(got));
    if (size && static_cast<off_t>(bytes.size()) == *size &&
        static_cast<std::size_t>(got) < sizeof chunk) {
      return bytes;
    }
  }
}

FileReplacement::FileReplacement(const std::filesystem::path& path)
    : name_(path.filename().string()) {
  folder_ = OpenGuarded(path.parent_path(), O_RDONLY | O_DIRECTORY);
  if (!folder_.valid() || name_.empty()) {
    folder_error_ = folder_.valid() ? EINVAL : errno;
    return;
  }
  // The file itself is never taken through a link: a rename would replace the link anyway.
  existing_ = Descriptor(
      ::openat(folder_.get(), name_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!existing_.valid()) {
    if (errno != ENOENT) error_ = errno;
    return;
  }
  struct stat info {};
  if (::fstat(existing_.get(), &info) != 0) {
    error_ = errno;
  } else if (!S_ISREG(info.st_mode) || (info.st_mode & 0222) == 0) {
    error_ = EACCES;  // not a file, or read-only (which root could write regardless)
  } else if (::flock(existing_.get(), LOCK_EX | LOCK_NB) != 0) {
    error_ = errno;
  }
}

std::optional<std::string> FileReplacement::Read(std::size_t limit) {
  read_.reset();
  if (error_ != 0 || !folder_.valid()) {
    errno = error_ != 0 ? error_ : folder_error_;
    return std::nullopt;
  }
  if (!existing_.valid()) return read_ = std::string();
  struct stat info {};
  if (::fstat(existing_.get(), &info) != 0 || ::lseek(existing_.get(), 0, SEEK_SET) != 0) {
    return std::nullopt;
  }
  read_ = ReadAll(existing_.get(), info.st_size, limit);
  return read_;
}

bool FileReplacement::StillAsRead() const {
  if (!read_) return true;  // nothing was read to hold the file to
  struct stat named {};
  const bool there = ::fstatat(folder_.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0;
  if (!existing_.valid()) return !there && errno == ENOENT;
  struct stat held {};
  if (!there || ::fstat(existing_.get(), &held) != 0 || named.st_dev != held.st_dev ||
      named.st_ino != held.st_ino || held.st_size != static_cast<off_t>(read_->size())) {
    return false;
  }
  if (::lseek(existing_.get(), 0, SEEK_SET) != 0) return false;
  return ReadAll(existing_.get(), held.st_size, read_->size()) == read_;
}

int FileReplacement::Commit(std::string_view bytes) {
  if (error_ != 0) return error_;
  if (!folder_.valid()) return folder_error_;
  RemoveLeftovers();
  struct stat old {};
  const bool exists = existing_.valid();
  if (exists && ::fstat(existing_.get(), &old) != 0) return errno;
  std::string temporary;
  Descriptor fd;
  for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
    temporary = "." + name_ + "." + RandomSuffix();
    // A new file gets the rights the folder passes on: its default access list, or the umask.
    fd = Descriptor(::openat(folder_.get(), temporary.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             exists ? 0600 : 0666));
    if (!fd.valid() && errno != EEXIST) return errno;
  }
  if (!fd.valid()) return EEXIST;
  if (exists && !CopyOwnerAndRights(old, existing_.get(), fd.get())) {
    const int error = errno;
    (void)::unlinkat(folder_.get(), temporary.c_str(), 0);
    return error == EPERM ? RewriteInPlace(bytes) : error;
  }
  if (!WriteAllAt(fd.get(), bytes, 0) || ::fsync(fd.get()) != 0 || fd.Close() != 0) {
    const int error = errno != 0 ? errno : EIO;
    (void)::unlinkat(folder_.get(), temporary.c_str(), 0);
    return error;
  }
  // The last look before the name changes hands: what another program wrote since the read
  // is planned again, not replaced. A new file takes a name still free only.
  if (!StillAsRead()) {
    (void)::unlinkat(folder_.get(), temporary.c_str(), 0);
    return ESTALE;
  }
  const int error = exists ? ExchangeWithHeld(temporary) : NewName(temporary);
  // Gone after a rename; after an exchange, the old file, or the new one traded back.
  (void)::unlinkat(folder_.get(), temporary.c_str(), 0);
  if (error != 0) return error;
  (void)::fsync(folder_.get());  // the rename itself reaches the disk
  return 0;
}

int FileReplacement::NewName(const std::string& temporary) {
  if (::renameat2(folder_.get(), temporary.c_str(), folder_.get(), name_.c_str(),
                  RENAME_NOREPLACE) == 0)
    return 0;
  return errno == EEXIST ? ESTALE : errno;
}

// The new file and the name's trade places in one step, and what left the name is looked
// at: a file another program renamed there, or wrote into, after the last look goes back,
// and the text is planned again. So a writer that replaces the file loses nothing; one that writes
// into it in place after the last look still may. Where the file system cannot trade, a rename.
int FileReplacement::ExchangeWithHeld(const std::string& temporary) {
  if (::renameat2(folder_.get(), temporary.c_str(), folder_.get(), name_.c_str(),
                  RENAME_EXCHANGE) != 0) {
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    return ::renameat(folder_.get(), temporary.c_str(), folder_.get(), name_.c_str()) == 0 ? 0
                                                                                           : errno;
  }
  struct stat displaced {};
  struct stat held {};
  const bool same =
      ::fstatat(folder_.get(), temporary.c_str(), &displaced, AT_SYMLINK_NOFOLLOW) == 0 &&
      ::fstat(existing_.get(), &held) == 0 && displaced.st_dev == held.st_dev &&
      displaced.st_ino == held.st_ino &&
      (!read_ || (::lseek(existing_.get(), 0, SEEK_SET) == 0 &&
                  ReadAll(existing_.get(), held.st_size, read_->size()) == read_));
  if (same) return 0;
  (void)::renameat2(folder_.get(), temporary.c_str(), folder_.get(), name_.c_str(),
                    RENAME_EXCHANGE);
  return ESTALE;
}

// Only the owner or root can hand a file to its owner, so a user who may write somebody
// else's file writes it in place: owner and rights stay. The new text goes out in one write,
// padded with blanks (which a profile reader trims away) to the old length, and the file is
// cut to the new length only after it: a kill leaves the old text or the new one. A write
// is made whole or not at all by a kill for a file of a few pages, as Setting.ini is.
int FileReplacement::RewriteInPlace(std::string_view bytes) {
  if (!StillAsRead()) return ESTALE;
  const off_t old_size = static_cast<off_t>(read_ ? read_->size() : 0);
  std::string padded(bytes);
  if (static_cast<off_t>(padded.size()) < old_size) {
    // In the file's own encoding: a UTF-16 blank is a space and a zero byte.
    const bool utf16 = bytes.starts_with("\xFF\xFE");
    while (static_cast<off_t>(padded.size()) < old_size)
      padded += utf16 ? std::string(" \0", 2) : " ";
  }
  if (!WriteAllAt(existing_.get(), padded, 0) || ::fsync(existing_.get()) != 0 ||
      ::ftruncate(existing_.get(), static_cast<off_t>(bytes.size())) != 0 ||
      ::fsync(existing_.get()) != 0) {
    return errno != 0 ? errno : EIO;
  }
  return 0;
}

// Temporary files are made only by a writer that holds the file; one that was killed
// leaves its copy behind, and the next writer takes it away.
void FileReplacement::RemoveLeftovers() const {
  const std::string prefix = "." + name_ + ".";
  DIR* folder = ::fdopendir(::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + kSuffixLength || !name.starts_with(prefix)) continue;
    bool suffix = true;
    for (char c : name.substr(prefix.size())) suffix = suffix && IsAlphanumeric(c);
    if (suffix) (void)::unlinkat(::dirfd(folder), entry->d_name, 0);
  }
  ::closedir(folder);
}

std::uint32_t WindowsErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return kErrorSuccess;
    case ENOENT:
    case ENOTDIR:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP:  // a link where a file of ours should be
    case ENXIO:  // a FIFO nobody reads
      return kErrorAccessDenied;
    case EWOULDBLOCK:
      return kErrorSharingViolation;
    case EEXIST:
      return kErrorAlreadyExists;
    case ENOSPC:
    case EDQUOT:
      return kErrorDiskFull;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case ENOTSUP:
      return kErrorNotSupported;
    case EBADF:
      return kErrorInvalidHandle;
    case ESTALE:  // changed by another program at every try
      return kErrorSharingViolation;
    case EFBIG:
      return kErrorInvalidData;
    case EINVAL:
    case ENAMETOOLONG:
      return kErrorInvalidParameter;
    default:
      return kErrorWriteFault;
  }
}

}  // namespace brevark::platform::posix
