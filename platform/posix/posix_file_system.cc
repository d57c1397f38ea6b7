#include "platform/posix/posix_file_system.h"

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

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
        acl_add_perm(permissions, ACL_WRITE) != 0 ||
        acl_add_perm(permissions, ACL_EXECUTE) != 0 || acl_set_permset(entry, permissions) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool PosixFileSystem::Exists(std::u16string_view path) {
  const auto host = machine_.HostPath(path);
  return !host.empty() && ::access(host.c_str(), F_OK) == 0;
}

bool PosixFileSystem::IsReadable(std::u16string_view path) {
  const auto host = machine_.HostPath(path);
  return !host.empty() && ::access(host.c_str(), R_OK) == 0;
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
  int result = host.empty() ? (errno = EINVAL, -1) : ::mkdir(host.c_str(), 0777);
  const auto parsed = ParseWindowsPath(path);
  if (result != 0 && errno == ENOENT && parsed && parsed->kind == WindowsPath::Kind::kDrive &&
      parsed->components.size() == 1 && (parsed->drive | 0x20) == (system_drive_ | 0x20)) {
    std::error_code ec;
    std::filesystem::create_directories(host.parent_path(), ec);
    result = ::mkdir(host.c_str(), 0777);
  }
  const std::uint32_t windows_error = result == 0 ? kErrorSuccess : WindowsErrorFromErrno(errno);
  if (result != 0) SetLastError(windows_error);
  if (error != nullptr) *error = windows_error;
  return result == 0;
}

bool PosixFileSystem::CopyNewFile(std::u16string_view from, std::u16string_view to) {
  const auto source = machine_.HostPath(from);
  const auto target = machine_.HostPath(to);
  std::error_code ec;
  return !source.empty() && !target.empty() &&
         std::filesystem::copy_file(source, target, std::filesystem::copy_options::none, ec) && !ec;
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
  Acl access(acl_get_file(host.c_str(), ACL_TYPE_ACCESS));
  if (access.get() == nullptr) return {-211, WindowsErrorFromErrno(errno)};
  Acl inherited(acl_get_file(host.c_str(), ACL_TYPE_DEFAULT));
  if (inherited.get() == nullptr) return {-221, WindowsErrorFromErrno(errno)};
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
  if (acl_set_file(host.c_str(), ACL_TYPE_ACCESS, access.get()) != 0 ||
      acl_set_file(host.c_str(), ACL_TYPE_DEFAULT, inherited.get()) != 0) {
    return {-244, WindowsErrorFromErrno(errno)};
  }
  return {0, kErrorSuccess};
}

}  // namespace brevark::platform::posix
