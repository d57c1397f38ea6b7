#include "platform/win32/win32_file_system.h"

#include <windows.h>

#include <aclapi.h>
#include <io.h>

#include <vector>

#include "platform/last_error.h"
#include "platform/win32/file_io.h"
#include "text/wide_nls.h"

namespace brevark::platform::win32 {

using text::Wide;
namespace {

// Both flags together: one passes an entry on to files, the other to subfolders.
constexpr DWORD kInheritedByAll = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

// Owns one block that a security call allocates and that LocalFree must release. descriptor() and
// acl() give the address of the same pointer, so an object can receive one result only; a second
// call into it would lose the first block. Owner and list pointers returned along with a
// descriptor point into its block, so the object must outlive their use.
class LocalMemory {
 public:
  LocalMemory() = default;
  LocalMemory(const LocalMemory&) = delete;
  LocalMemory& operator=(const LocalMemory&) = delete;
  ~LocalMemory() {
    if (memory_ != nullptr) ::LocalFree(memory_);
  }
  PSECURITY_DESCRIPTOR* descriptor() { return reinterpret_cast<PSECURITY_DESCRIPTOR*>(&memory_); }
  PACL* acl() { return reinterpret_cast<PACL*>(&memory_); }

 private:
  HLOCAL memory_ = nullptr;
};

// Whether the list already allows Everyone all of it, inherited by what is made inside.
bool GrantsEveryoneAll(PACL acl, PSID everyone) {
  ACL_SIZE_INFORMATION size{};
  if (acl == nullptr || ::GetAclInformation(acl, &size, sizeof size, AclSizeInformation) == 0) {
    return false;
  }
  for (DWORD i = 0; i < size.AceCount; ++i) {
    void* entry = nullptr;
    if (::GetAce(acl, i, &entry) == 0) return false;
    const auto* header = static_cast<ACE_HEADER*>(entry);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    const bool all =
        (allowed->Mask & GENERIC_ALL) != 0 || (allowed->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS;
    if (all && (header->AceFlags & kInheritedByAll) == kInheritedByAll &&
        ::EqualSid(const_cast<DWORD*>(&allowed->SidStart), everyone) != 0) {
      return true;
    }
  }
  return false;
}

// The SIDs that may write a private folder: this process's user, the administrators and
// the system.
class TrustedSids {
 public:
  TrustedSids() {
    HANDLE token = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token) == 0) return;
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    user_.resize(size);
    const bool read =
        size > 0 && ::GetTokenInformation(token, TokenUser, user_.data(), size, &size) != 0;
    ::CloseHandle(token);
    DWORD admins_size = sizeof admins_, system_size = sizeof system_;
    valid_ =
        read &&
        ::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins_, &admins_size) != 0 &&
        ::CreateWellKnownSid(WinLocalSystemSid, nullptr, system_, &system_size) != 0;
  }
  [[nodiscard]] bool valid() const { return valid_; }
  [[nodiscard]] PSID user() { return reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid; }
  [[nodiscard]] PSID admins() { return admins_; }
  [[nodiscard]] PSID system() { return system_; }
  [[nodiscard]] bool Holds(PSID sid) {
    return ::EqualSid(sid, user()) != 0 || ::EqualSid(sid, admins_) != 0 ||
           ::EqualSid(sid, system_) != 0;
  }

 private:
  std::vector<BYTE> user_;
  BYTE admins_[SECURITY_MAX_SID_SIZE] = {};
  BYTE system_[SECURITY_MAX_SID_SIZE] = {};
  bool valid_ = false;
};

bool IsCreatorOwner(PSID sid) {
  BYTE creator[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof creator;
  return ::CreateWellKnownSid(WinCreatorOwnerSid, nullptr, creator, &size) != 0 &&
         ::EqualSid(sid, creator) != 0;
}

bool IsFolderOrFile(const std::wstring& path, bool folder_only) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
         (!folder_only || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
}

// Owned by a trusted SID, and every entry that grants any of the rights (here or, inherited,
// in what is made inside) names one.
bool OnlyTrustedMay(ACCESS_MASK rights, const std::wstring& path, TrustedSids& trusted) {
  PSID owner = nullptr;
  PACL list = nullptr;
  LocalMemory descriptor;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &list, nullptr, descriptor.descriptor()) != ERROR_SUCCESS ||
      owner == nullptr || !trusted.Holds(owner) || list == nullptr) {
    return false;  // no list at all grants everyone everything
  }
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void* entry = nullptr;
    if (::GetAce(list, i, &entry) == 0) return false;
    if (static_cast<ACE_HEADER*>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    if ((allowed->Mask & rights) != 0 && !trusted.Holds(sid) && !IsCreatorOwner(sid)) return false;
  }
  return true;
}

// Deleting inside the folder, deleting or taking what is made inside, changing who may: the
// rights that let someone remove or rename another's entry.
constexpr ACCESS_MASK kMoveRights =
    FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_ALL;
constexpr ACCESS_MASK kWriteRights = kMoveRights | FILE_WRITE_DATA | FILE_APPEND_DATA |
                                     FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES | GENERIC_WRITE;

bool OnlyTrustedMayWrite(const std::wstring& path, TrustedSids& trusted) {
  return OnlyTrustedMay(kWriteRights, path, trusted);
}

// Full control for the trusted SIDs alone, inherited by what is made inside, nothing taken
// from the folders above. 0 or the system error number.
DWORD TakePrivately(const std::wstring& path) {
  TrustedSids trusted;
  if (!trusted.valid()) return ::GetLastError();
  EXPLICIT_ACCESSW grants[3] = {};
  const PSID sids[3] = {trusted.user(), trusted.admins(), trusted.system()};
  for (int i = 0; i < 3; ++i) {
    grants[i].grfAccessPermissions = GENERIC_ALL;
    grants[i].grfAccessMode = SET_ACCESS;
    grants[i].grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    grants[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    grants[i].Trustee.ptstrName = reinterpret_cast<LPWSTR>(sids[i]);
  }
  LocalMemory list;
  if (const DWORD status = ::SetEntriesInAclW(3, grants, nullptr, list.acl());
      status != ERROR_SUCCESS) {
    return status;
  }
  SECURITY_DESCRIPTOR descriptor{};
  if (::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) == 0 ||
      ::SetSecurityDescriptorDacl(&descriptor, TRUE, *list.acl(), FALSE) == 0 ||
      ::SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED) == 0) {
    return ::GetLastError();
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  if (::CreateDirectoryW(path.c_str(), &attributes) == 0 &&
      ::GetLastError() != ERROR_ALREADY_EXISTS) {
    return ::GetLastError();
  }
  if (!IsFolderOrFile(path, true)) return ERROR_ACCESS_DENIED;
  PSID owner = nullptr;
  LocalMemory owner_descriptor;
  if (const DWORD status =
          ::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                  nullptr, nullptr, nullptr, owner_descriptor.descriptor());
      status != ERROR_SUCCESS) {
    return status;
  }
  if (owner == nullptr || !trusted.Holds(owner)) return ERROR_ACCESS_DENIED;
  // Only a folder that is not private yet gets the list: Wine, which maps access lists onto
  // mode bits, opens a folder just made with the list to everybody when it is set again.
  if (OnlyTrustedMayWrite(path, trusted)) return ERROR_SUCCESS;
  if (const DWORD status =
          ::SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, *list.acl(), nullptr);
      status != ERROR_SUCCESS) {
    return status;
  }
  return OnlyTrustedMayWrite(path, trusted) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

}  // namespace

bool Win32FileSystem::Exists(std::u16string_view path) {
  return ::_waccess(Wide(path).c_str(), 0) == 0;
}

std::uint32_t Win32FileSystem::GetAttributes(std::u16string_view path) {
  // A failure comes back as INVALID_FILE_ATTRIBUTES, which has all bits set: compare with it
  // before testing a single attribute.
  return ::GetFileAttributesW(Wide(path).c_str());
}

bool Win32FileSystem::CreateFolder(std::u16string_view path, std::uint32_t* error) {
  const bool made = ::CreateDirectoryW(Wide(path).c_str(), nullptr) != 0;
  const DWORD code = made ? ERROR_SUCCESS : ::GetLastError();
  if (!made) SetLastError(code);
  // The caller may pass null for error. On success it receives 0, so it need not be cleared
  // beforehand.
  if (error != nullptr) *error = code;
  return made;
}

VolumeAccessLists Win32FileSystem::GetVolumeAccessLists(std::u16string_view root) {
  DWORD flags = 0;
  if (::GetVolumeInformationW(Wide(root).c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr,
                              0) == 0) {
    return VolumeAccessLists::kUnknown;
  }
  return (flags & FILE_PERSISTENT_ACLS) != 0 ? VolumeAccessLists::kPersistent
                                             : VolumeAccessLists::kNone;
}

bool Win32FileSystem::CopyNewFile(std::u16string_view from, std::u16string_view to) {
  // The source is held in memory whole, without a size limit, and a link is refused by
  // OpenPlainFile. Only the bytes are copied: the new file gets its access list from its own
  // folder, and an existing target is not replaced.
  const std::optional<std::string> bytes = ReadWholeFile(from);
  if (!bytes) return false;
  // The error is set again because WriteNewFile deletes its temporary file after a failure, which
  // may change the last error.
  if (const DWORD error = WriteNewFile(to, *bytes); error != 0) {
    ::SetLastError(error);
    return false;
  }
  return true;
}

bool Win32FileSystem::MakePrivateFolder(std::u16string_view path, std::uint32_t* error) {
  const DWORD code = TakePrivately(Wide(path));
  if (code != ERROR_SUCCESS) SetLastError(code);
  if (error != nullptr) *error = code;
  return code == ERROR_SUCCESS;
}

bool Win32FileSystem::IsPrivate(std::u16string_view path) {
  const std::wstring wide = Wide(path);
  TrustedSids trusted;
  // valid() comes first because the last check follows the user's SID. Files are accepted as well
  // as folders, and whatever cannot be read counts as not private.
  return trusted.valid() && IsFolderOrFile(wide, false) && OnlyTrustedMayWrite(wide, trusted);
}

bool Win32FileSystem::KeepsEntriesFromOthers(std::u16string_view folder) {
  const std::wstring wide = Wide(folder);
  TrustedSids trusted;
  return trusted.valid() && IsFolderOrFile(wide, true) &&
         OnlyTrustedMay(kMoveRights, wide, trusted);
}

AccessGrantResult Win32FileSystem::GrantEveryoneFullControl(std::u16string_view folder) {
  const std::wstring path = Wide(folder);
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {-211, ::GetLastError()};
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return {-211, ERROR_ACCESS_DENIED};
  BYTE everyone[SECURITY_MAX_SID_SIZE] = {};
  DWORD sid_size = sizeof everyone;
  if (::CreateWellKnownSid(WinWorldSid, nullptr, everyone, &sid_size) == 0) {
    return {-211, ::GetLastError()};
  }
  PACL dacl = nullptr;
  LocalMemory descriptor;
  DWORD status = ::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                         nullptr, nullptr, &dacl, nullptr, descriptor.descriptor());
  if (status != ERROR_SUCCESS) return {-211, status};
  // Nothing to change: every user of the folder succeeds, not only its owner.
  if (GrantsEveryoneAll(dacl, everyone)) return {0, ERROR_SUCCESS};
  EXPLICIT_ACCESSW grant{};
  grant.grfAccessPermissions = GENERIC_ALL;
  grant.grfAccessMode = GRANT_ACCESS;
  grant.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
  grant.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  grant.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  grant.Trustee.ptstrName = reinterpret_cast<LPWSTR>(everyone);
  LocalMemory widened;
  status = ::SetEntriesInAclW(1, &grant, dacl, widened.acl());
  if (status != ERROR_SUCCESS) return {-243, status};
  status =
      ::SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION, nullptr, nullptr, *widened.acl(), nullptr);
  if (status != ERROR_SUCCESS) return {-244, status};
  return {0, ERROR_SUCCESS};
}

}  // namespace brevark::platform::win32
