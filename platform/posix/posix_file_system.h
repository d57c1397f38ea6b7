// The file-system port over the machine's files; access rights as POSIX ACLs.
#pragma once

#include "platform/file_system.h"
#include "platform/posix/machine.h"

namespace brevark::platform::posix {

class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(const Machine& machine) : machine_(machine) {}

  bool Exists(std::u16string_view path) override;
  bool IsReadable(std::u16string_view path) override;
  std::uint32_t GetAttributes(std::u16string_view path) override;
  bool CreateFolder(std::u16string_view path, std::uint32_t* error) override;
  VolumeAccessLists GetVolumeAccessLists(std::u16string_view root) override;
  AccessGrantResult GrantEveryoneFullControl(std::u16string_view folder) override;

 private:
  const Machine& machine_;
};

}  // namespace brevark::platform::posix
