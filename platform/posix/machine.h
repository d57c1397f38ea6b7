// The Windows PC that Brevark examines, held in a directory on this host:
//   registry.reg          HKEY_LOCAL_MACHINE, as the registry editor exports it
//   machine.ini           [System] ComputerName, UserName, WindowsDirectory, Is64Bit
//   drives/c/...          drive C: (one folder per drive letter)
//   shares/SRV/share/...  the network path \\SRV\share
//   odbc/odbcinst.ini     the machine's ODBC drivers
// Z: is the host's root, so any host file has a Windows path too.
#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

  // The host path of a Windows path as it is written, without a look at the disk: where it
  // names something, HostPath gives the same. A caller that is about to open or examine the
  // path anyway tries this first and needs HostPath only when it names nothing.
  [[nodiscard]] std::filesystem::path WrittenPath(std::u16string_view windows_path) const;

  // attempt(host path) on the path as written, and where that names nothing (attempt fails
  // with errno ENOENT or ENOTDIR) once more on what HostPath finds, if that is another path.
  // For a path that is not valid, attempt's result on the empty path.
  template <typename Attempt>
  auto OnHostPath(std::u16string_view windows_path, Attempt&& attempt) const {
    const std::filesystem::path written = WrittenPath(windows_path);
    auto result = attempt(written);
    if (result || written.empty() || (errno != ENOENT && errno != ENOTDIR)) return result;
    const std::filesystem::path found = HostPath(windows_path);
    return found == written ? std::move(result) : attempt(found);
  }

  // The Windows path of a host path (inside drives/ or shares/, else below Z:).
  [[nodiscard]] std::u16string WindowsPathOf(const std::filesystem::path& host_path) const;

 private:
  // Where the path starts on the host and the names below it; false for an invalid path.
  bool Split(std::u16string_view windows_path, std::filesystem::path* base,
             std::vector<std::u16string>* names) const;

  std::filesystem::path root_;
};

}  // namespace brevark::platform::posix
