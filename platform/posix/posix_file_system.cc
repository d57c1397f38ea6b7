#include "platform/posix/posix_file_system.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/last_error.h"
#include "platform/posix/file_io.h"
#include "platform/posix/windows_path.h"
#include "platform/windows_errors.h"

namespace brevark::platform::posix {
namespace {

class Acl {
 public:
  explicit Acl(acl_t acl) : acl_(acl) {}
  Acl(const Acl&) = delete;
  Acl& operator=(const Acl&) = delete;
  ~Acl() {
    if (acl_ != nullptr) acl_free(acl_);
  }
  [[nodiscard]] acl_t get() const { return acl_; }
  acl_t* address() { return &acl_; }

 private:
  acl_t acl_;
};

// Adds read, write and search rights to every entry: the owner, named users, the owning
// and named groups, the mask and everybody else. No entry is removed or narrowed.
bool WidenEveryEntry(acl_t acl) {
  acl_entry_t entry;
  for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1;
       which = ACL_NEXT_ENTRY) {
    acl_permset_t permissions;
    if (acl_get_permset(entry, &permissions) != 0 || acl_add_perm(permissions, ACL_READ) != 0 ||
        acl_add_perm(permissions, ACL_WRITE) != 0 || acl_add_perm(permissions, ACL_EXECUTE) != 0 ||
        acl_set_permset(entry, permissions) != 0) {
      return false;
    }
  }
  return true;
}

// Only the owner may reach the folder, and nothing is passed on to what is made inside.
// 0, or the errno of the refusal: the folder is another user's and others may write it.
int TakePrivately(int folder) {
  struct stat info {};
  if (::fstat(folder, &info) != 0) return errno;
  if (info.st_uid == ::geteuid()) {
    if (::fchmod(folder, 0700) != 0) return errno;
    const Acl owner_only(acl_from_mode(0700));
    const std::string opened = "/proc/self/fd/" + std::to_string(folder);
    if (owner_only.get() == nullptr) return errno;
    if (acl_set_fd(folder, owner_only.get()) != 0 && errno != ENOTSUP) return errno;
    if (acl_delete_def_file(opened.c_str()) != 0 && errno != ENOTSUP) return errno;
  }
  return OthersMayWrite(folder) ? EACCES : 0;
}

}  // namespace

// With the rights this process opens files with (AT_EACCESS): the same answer as access(2)
// for a program that is not set-user-ID, without the kernel making credentials for the call.
bool PosixFileSystem::Exists(std::u16string_view path) {
  return machine_.OnHostPath(path, [](const std::filesystem::path& host) {
    return !host.empty() && ::faccessat(AT_FDCWD, host.c_str(), F_OK, AT_EACCESS) == 0;
  });
}

std::uint32_t PosixFileSystem::GetAttributes(std::u16string_view path) {
  const auto host = machine_.HostPath(path);
  struct stat info {};
  if (host.empty() || ::stat(host.c_str(), &info) != 0) return kInvalidFileAttributes;
  if (S_ISDIR(info.st_mode)) return kFileAttributeDirectory;
  return (info.st_mode & S_IWUSR) == 0 ? kFileAttributeReadOnly : kFileAttributeNormal;
}

bool PosixFileSystem::CreateFolder(std::u16string_view path, std::uint32_t* error) {
  const auto host = machine_.HostPath(path);
  const auto make = [&host] {
    const Descriptor parent = OpenGuarded(host.parent_path(), O_PATH | O_DIRECTORY);
    return parent.valid() ? ::mkdirat(parent.get(), host.filename().c_str(), 0777) : -1;
  };
  int result = host.empty() || !host.has_filename() ? (errno = EINVAL, -1) : make();
  const auto parsed = ParseWindowsPath(path);
  if (result != 0 && errno == ENOENT && parsed && parsed->kind == WindowsPath::Kind::kDrive &&
      parsed->components.size() == 1 && (parsed->drive | 0x20) == (system_drive_ | 0x20)) {
    std::error_code ec;
    std::filesystem::create_directories(host.parent_path(), ec);
    result = make();
  }
  const std::uint32_t windows_error = result == 0 ? kErrorSuccess : WindowsErrorFromErrno(errno);
  if (result != 0) SetLastError(windows_error);
  if (error != nullptr) *error = windows_error;
  return result == 0;
}

bool PosixFileSystem::CopyNewFile(std::u16string_view from, std::u16string_view to) {
  const auto source_path = machine_.HostPath(from);
  const auto target_path = machine_.HostPath(to);
  if (source_path.empty() || target_path.empty()) return false;
  const std::optional<std::string> bytes = ReadWholeFile(source_path);
  if (!bytes) return false;
  if (const int error = WriteNewFile(target_path, *bytes); error != 0) {
    SetLastError(WindowsErrorFromErrno(error));
    return false;
  }
  return true;
}

bool PosixFileSystem::MakePrivateFolder(std::u16string_view path, std::uint32_t* error) {
  const auto host = machine_.HostPath(path);
  const auto take = [&host] {
    if (host.empty() || !host.has_filename()) return EINVAL;
    const Descriptor parent = OpenGuarded(host.parent_path(), O_PATH | O_DIRECTORY);
    if (!parent.valid()) return errno;
    const char* name = host.filename().c_str();
    if (::mkdirat(parent.get(), name, 0700) != 0 && errno != EEXIST) return errno;
    const Descriptor folder(
        ::openat(parent.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return folder.valid() ? TakePrivately(folder.get()) : errno;
  };
  const int result = take();
  const std::uint32_t windows_error = result == 0 ? kErrorSuccess : WindowsErrorFromErrno(result);
  if (result != 0) SetLastError(windows_error);
  if (error != nullptr) *error = windows_error;
  return result == 0;
}

bool PosixFileSystem::IsPrivate(std::u16string_view path) {
  const auto host = machine_.HostPath(path);
  if (host.empty() || !host.has_filename()) return false;
  const Descriptor parent = OpenGuarded(host.parent_path(), O_PATH | O_DIRECTORY);
  struct stat info {};
  if (!parent.valid() ||
      ::fstatat(parent.get(), host.filename().c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  return (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) && !OthersMayWrite(info);
}

bool PosixFileSystem::KeepsEntriesFromOthers(std::u16string_view folder) {
  const auto host = machine_.HostPath(folder);
  const Descriptor fd = host.empty() ? Descriptor() : OpenGuarded(host, O_RDONLY | O_DIRECTORY);
  struct stat info {};
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0) return false;
  // In a sticky folder others may add, but delete or rename only their own: their right to
  // write there is none over this user's entries.
  if ((info.st_mode & S_ISVTX) != 0) info.st_mode &= ~static_cast<mode_t>(S_IWGRP | S_IWOTH);
  return !OthersMayWrite(info);
}

VolumeAccessLists PosixFileSystem::GetVolumeAccessLists(std::u16string_view root) {
  const auto host = machine_.HostPath(root);
  struct stat info {};
  if (host.empty() || ::stat(host.c_str(), &info) != 0) return VolumeAccessLists::kUnknown;
  // A file system without ACL support refuses the ACL attribute itself.
  if (::getxattr(host.c_str(), "system.posix_acl_access", nullptr, 0) >= 0 || errno == ENODATA) {
    return VolumeAccessLists::kPersistent;
  }
  return errno == ENOTSUP ? VolumeAccessLists::kNone : VolumeAccessLists::kUnknown;
}

AccessGrantResult PosixFileSystem::GrantEveryoneFullControl(std::u16string_view folder) {
  const auto host = machine_.HostPath(folder);
  const Descriptor fd = host.empty() ? Descriptor() : OpenGuarded(host, O_RDONLY | O_DIRECTORY);
  if (!fd.valid()) return {-211, WindowsErrorFromErrno(errno)};
  // The folder as opened, so that what is changed is the folder that was checked.
  const std::string opened = "/proc/self/fd/" + std::to_string(fd.get());
  Acl access(acl_get_fd(fd.get()));
  if (access.get() == nullptr) return {-211, WindowsErrorFromErrno(errno)};
  Acl inherited(acl_get_file(opened.c_str(), ACL_TYPE_DEFAULT));
  if (inherited.get() == nullptr) return {-221, WindowsErrorFromErrno(errno)};
  const Acl access_before(acl_dup(access.get()));
  const Acl inherited_before(acl_dup(inherited.get()));
  if (access_before.get() == nullptr || inherited_before.get() == nullptr) {
    return {-221, WindowsErrorFromErrno(errno)};
  }
  if (acl_entries(inherited.get()) == 0) {
    // Nothing is inherited yet: what is created inside gets the folder's own rights.
    Acl copy(acl_dup(access.get()));
    if (copy.get() == nullptr) return {-221, WindowsErrorFromErrno(errno)};
    std::swap(*inherited.address(), *copy.address());
  }
  if (!WidenEveryEntry(access.get()) || !WidenEveryEntry(inherited.get()) ||
      acl_calc_mask(access.address()) != 0 || acl_calc_mask(inherited.address()) != 0 ||
      acl_valid(access.get()) != 0 || acl_valid(inherited.get()) != 0) {
    return {-243, WindowsErrorFromErrno(errno)};
  }
  // Only the owner may change the lists; where they already grant it all there is nothing
  // to change, and every other user of the folder succeeds as well.
  if (acl_entries(inherited_before.get()) > 0 && acl_cmp(access.get(), access_before.get()) == 0 &&
      acl_cmp(inherited.get(), inherited_before.get()) == 0) {
    return {0, kErrorSuccess};
  }
  const bool changed = acl_set_fd(fd.get(), access.get()) == 0 &&
                       acl_set_file(opened.c_str(), ACL_TYPE_DEFAULT, inherited.get()) == 0;
  const int error = errno;
  ForgetProvedFolders();  // the folders below were proved while nobody else could write here
  if (!changed) return {-244, WindowsErrorFromErrno(error)};
  return {0, kErrorSuccess};
}

}  // namespace brevark::platform::posix
