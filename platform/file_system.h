// File checks, folders and folder access rights. Paths are Windows paths.
#pragma once

#include <cstdint>
#include <string_view>

namespace brevark::platform {

inline constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFF;
inline constexpr std::uint32_t kFileAttributeReadOnly = 0x01;
inline constexpr std::uint32_t kFileAttributeDirectory = 0x10;
inline constexpr std::uint32_t kFileAttributeNormal = 0x80;

enum class VolumeAccessLists { kUnknown, kNone, kPersistent };

struct AccessGrantResult {
  // 0, or the failing step: -211 the folder's access list could not be read, -221 its
  // inherited list could not be read, -243 the new lists are not valid, -244 they could
  // not be written.
  int code = 0;
  std::uint32_t error = 0;  // system error number of the failing step
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The runtime's access check: the file or folder exists. (Whether a file may be read is
  // answered by reading it: the profile port's Snapshot says whether it opened.)
  [[nodiscard]] virtual bool Exists(std::u16string_view path) = 0;
  // kInvalidFileAttributes when there is nothing at the path.
  [[nodiscard]] virtual std::uint32_t GetAttributes(std::u16string_view path) = 0;
  // One folder; its parent must exist. error receives the system error number on failure.
  [[nodiscard]] virtual bool CreateFolder(std::u16string_view path, std::uint32_t* error) = 0;
  // Whether the volume that holds root keeps access lists (kUnknown: it cannot be examined).
  [[nodiscard]] virtual VolumeAccessLists GetVolumeAccessLists(std::u16string_view root) = 0;
  // Copies a file; the copy must not exist yet.
  [[nodiscard]] virtual bool CopyNewFile(std::u16string_view from, std::u16string_view to) = 0;
  // Makes the folder (its parent must exist), or takes the one there, so that only this
  // user, the administrators and the system may write in it; what is made inside inherits
  // nothing from the folders above. A folder that another user owns, a link or anything
  // but a folder is not taken: false, with the system error number in error.
  [[nodiscard]] virtual bool MakePrivateFolder(std::u16string_view path, std::uint32_t* error) = 0;
  // Whether the path is a folder or plain file (no link) that this user, an administrator
  // or the system owns and that no one else may write.
  [[nodiscard]] virtual bool IsPrivate(std::u16string_view path) = 0;
  // Whether no one but this user, an administrator or the system may remove or rename what
  // the folder holds: a folder (no link) one of them owns, where no one else may delete, or
  // where others may only add their own (as in a sticky folder).
  [[nodiscard]] virtual bool KeepsEntriesFromOthers(std::u16string_view folder) = 0;
  // Every local user gets full control of the folder, inherited by what is created in it;
  // the rights already granted are kept.
  [[nodiscard]] virtual AccessGrantResult GrantEveryoneFullControl(std::u16string_view folder) = 0;
};

}  // namespace brevark::platform
