// The Windows PC that Brevark examines, held in a directory on this host:
//   registry.reg          HKEY_LOCAL_MACHINE, as the registry editor exports it
//   machine.ini           [System] ComputerName, UserName, WindowsDirectory, Is64Bit
//   drives/c/...          drive C: (one folder per drive letter)
//   shares/SRV/share/...  the network path \\SRV\share
//   odbc/odbcinst.ini     the machine's ODBC drivers
// Z: is the host's root, so any host file has a Windows path too.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace brevark::platform::posix {

class Machine {
 public:
  // The directory BREVARK_MACHINE names; without it, an empty machine in the user's data
  // folder. A directory that does not exist is an empty machine.
  static Machine FromEnvironment();

  explicit Machine(const std::filesystem::path& root);

  [[nodiscard]] const std::filesystem::path& root() const { return root_; }
  [[nodiscard]] std::filesystem::path RegistryFile() const { return root_ / "registry.reg"; }
  [[nodiscard]] std::filesystem::path MachineIni() const { return root_ / "machine.ini"; }
  [[nodiscard]] std::filesystem::path OdbcFolder() const { return root_ / "odbc"; }

  // The host path of a Windows path; path components match existing entries without
  // regard to case. Empty for a path that is not absolute or not valid.
  [[nodiscard]] std::filesystem::path HostPath(std::u16string_view windows_path) const;

  // The Windows path of a host path (inside drives/ or shares/, else below Z:).
  [[nodiscard]] std::u16string WindowsPathOf(const std::filesystem::path& host_path) const;

 private:
  std::filesystem::path root_;
};

}  // namespace brevark::platform::posix
