// The file-system port over the machine's files; access rights as POSIX ACLs.
#pragma once

#include "platform/file_system.h"
#include "platform/posix/machine.h"

namespace brevark::platform::posix {

// The system drive (the Windows folder's) is always there, as on a PC: an empty machine
// gets its drive folder when the first folder is made on it.
class PosixFileSystem final : public FileSystem {
 public:
  PosixFileSystem(const Machine& machine, char16_t system_drive)
      : machine_(machine), system_drive_(system_drive) {}

  bool Exists(std::u16string_view path) override;
  std::uint32_t GetAttributes(std::u16string_view path) override;
  bool CreateFolder(std::u16string_view path, std::uint32_t* error) override;
  VolumeAccessLists GetVolumeAccessLists(std::u16string_view root) override;
  bool CopyNewFile(std::u16string_view from, std::u16string_view to) override;
  bool MakePrivateFolder(std::u16string_view path, std::uint32_t* error) override;
  bool IsPrivate(std::u16string_view path) override;
  bool KeepsEntriesFromOthers(std::u16string_view folder) override;
  AccessGrantResult GrantEveryoneFullControl(std::u16string_view folder) override;

 private:
  const Machine& machine_;
  char16_t system_drive_;
};

}  // namespace brevark::platform::posix
