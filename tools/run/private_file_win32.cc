#include <windows.h>

#include <aclapi.h>

#include "platform/win32/handle.h"
#include "tools/run/credentials_file.h"
#include "tools/run/run_texts.h"

namespace brevark::tools {
namespace {

// False also when the SID cannot be built, so the entry then counts as a stranger's.
bool IsWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type) {
  BYTE buffer[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof buffer;
  return ::CreateWellKnownSid(type, nullptr, buffer, &size) && ::EqualSid(sid, buffer);
}

// Every entry of the file's access list that lets anyone read it names its owner, the
// system or the administrators.
bool OnlyOwnerMayRead(HANDLE file, std::string* why) {
  PSID owner = nullptr;
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(file, SE_FILE_OBJECT,
                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &list, nullptr, &descriptor) != ERROR_SUCCESS) {
    *why = Reason(kCredentialsAccessListUnread);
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
  if (!private_file) *why = Reason(kCredentialsReadableByOthers, {kOnlyOwnerByAccessList});
  return private_file;
}

}  // namespace

// Opened once (a reparse point is opened as itself, not followed), then checked and read
// through that one handle, so what is checked is what is read.
std::optional<std::string> ReadPrivateFile(const std::filesystem::path& path, std::string* why) {
  const platform::win32::Handle file(::CreateFileW(path.c_str(), GENERIC_READ | READ_CONTROL,
                                                   FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                   FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) {
    const DWORD error = ::GetLastError();
    *why = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? Reason(kNoCredentialsFile, {path.u16string()})
               : Reason(kCredentialsNotOpened, {text::Format(u"システムエラー %u", {error})});
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileType(file.get()) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandle(file.get(), &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
          0) {
    *why = Reason(kCredentialsNotPlainFile);
    return std::nullopt;
  }
  if (!OnlyOwnerMayRead(file.get(), why)) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  bool read = true;
  for (DWORD got = 0;
       (read = ::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) != 0) && got > 0;) {
    bytes.append(buffer, got);
  }
  ::SecureZeroMemory(buffer, sizeof buffer);
  if (!read) {
    *why = Reason(kCredentialsUnread);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace brevark::tools
