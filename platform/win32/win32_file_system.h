// File checks, folders and the Everyone grant over the Windows file system and its
// access lists.
#pragma once

#include "platform/file_system.h"

namespace brevark::platform::win32 {

class Win32FileSystem final : public FileSystem {
 public:
  bool Exists(std::u16string_view path) override;
  std::uint32_t GetAttributes(std::u16string_view path) override;
  bool CreateFolder(std::u16string_view path, std::uint32_t* error) override;
  VolumeAccessLists GetVolumeAccessLists(std::u16string_view root) override;
  bool CopyNewFile(std::u16string_view from, std::u16string_view to) override;
  bool MakePrivateFolder(std::u16string_view path, std::uint32_t* error) override;
  bool IsPrivate(std::u16string_view path) override;
  bool KeepsEntriesFromOthers(std::u16string_view folder) override;
  AccessGrantResult GrantEveryoneFullControl(std::u16string_view folder) override;
};

}  // namespace brevark::platform::win32
