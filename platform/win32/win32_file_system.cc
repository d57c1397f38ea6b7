#include "platform/win32/win32_file_system.h"

#include <windows.h>
#include <aclapi.h>
#include <io.h>

#include "platform/last_error.h"
#include "platform/win32/file_io.h"
#include "platform/win32/wide.h"

namespace brevark::platform::win32 {
namespace {

constexpr DWORD kInheritedByAll = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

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
    const bool all = (allowed->Mask & GENERIC_ALL) != 0 || (allowed->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS;
    if (all && (header->AceFlags & kInheritedByAll) == kInheritedByAll &&
        ::EqualSid(const_cast<DWORD*>(&allowed->SidStart), everyone) != 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool Win32FileSystem::Exists(std::u16string_view path) {
  return ::_waccess(Wide(path).c_str(), 0) == 0;
}

bool Win32FileSystem::IsReadable(std::u16string_view path) {
  return ::_waccess(Wide(path).c_str(), 4) == 0;
}

std::uint32_t Win32FileSystem::GetAttributes(std::u16string_view path) {
  return ::GetFileAttributesW(Wide(path).c_str());
}

bool Win32FileSystem::CreateFolder(std::u16string_view path, std::uint32_t* error) {
  const bool made = ::CreateDirectoryW(Wide(path).c_str(), nullptr) != 0;
  const DWORD code = made ? ERROR_SUCCESS : ::GetLastError();
  if (!made) SetLastError(code);
  if (error != nullptr) *error = code;
  return made;
}

VolumeAccessLists Win32FileSystem::GetVolumeAccessLists(std::u16string_view root) {
  DWORD flags = 0;
  if (::GetVolumeInformationW(Wide(root).c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) == 0) {
    return VolumeAccessLists::kUnknown;
  }
  return (flags & FILE_PERSISTENT_ACLS) != 0 ? VolumeAccessLists::kPersistent : VolumeAccessLists::kNone;
}

bool Win32FileSystem::CopyNewFile(std::u16string_view from, std::u16string_view to) {
  const std::optional<std::string> bytes = ReadWholeFile(from);
  if (!bytes) return false;
  if (const DWORD error = WriteNewFile(to, *bytes); error != 0) {
    ::SetLastError(error);
    return false;
  }
  return true;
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
  status = ::SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                   DACL_SECURITY_INFORMATION, nullptr, nullptr, *widened.acl(), nullptr);
  if (status != ERROR_SUCCESS) return {-244, status};
  return {0, ERROR_SUCCESS};
}

}  // namespace brevark::platform::win32
