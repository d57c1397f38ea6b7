#include <windows.h>
#include <aclapi.h>

#include "tools/run/credentials_file.h"

namespace brevark::tools {
namespace {

bool IsWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type) {
  BYTE buffer[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof buffer;
  return ::CreateWellKnownSid(type, nullptr, buffer, &size) && ::EqualSid(sid, buffer);
}

}  // namespace

// Every entry of the file's access list that lets anyone read it names its owner, the
// system or the administrators.
bool OnlyOwnerMayRead(const std::filesystem::path& path, std::string* why) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    *why = "no credentials file " + path.string();
    return false;
  }
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    *why = "the credentials file is not a plain file";
    return false;
  }
  PSID owner = nullptr;
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &list, nullptr, &descriptor) != ERROR_SUCCESS) {
    *why = "cannot read the credentials file's access list";
    return false;
  }
  bool private_file = list != nullptr;  // no list at all: everyone may read it
  for (DWORD i = 0; private_file && i < list->AceCount; ++i) {
    void* entry = nullptr;
    if (!::GetAce(list, i, &entry)) continue;
    const auto* header = static_cast<ACE_HEADER*>(entry);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    const ACCESS_MASK reads = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL;
    if ((allowed->Mask & reads) == 0) continue;
    private_file = ::EqualSid(sid, owner) || IsWellKnown(sid, WinLocalSystemSid) ||
                   IsWellKnown(sid, WinBuiltinAdministratorsSid);
  }
  ::LocalFree(descriptor);
  if (!private_file) *why = "others may read the credentials file (only its owner may)";
  return private_file;
}

}  // namespace brevark::tools
