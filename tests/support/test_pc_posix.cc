/*
 * Answers path questions through a Machine built for each call and keeps the registry as a file in
 * the machine directory. No state is held between calls, so several machines can be used side by
 * side.
 */
#include "platform/posix/machine.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pc.h"

namespace brevark::testing {

std::filesystem::path HostPathOf(const std::filesystem::path& root,
                                 std::u16string_view windows_path) {
  return platform::posix::Machine(root).HostPath(windows_path);
}

std::u16string WindowsPathOfHostFile(const std::filesystem::path& root,
                                     const std::filesystem::path& host_file) {
  return platform::posix::Machine(root).WindowsPathOf(host_file);
}

void InstallRegistry(const std::filesystem::path& root, const std::string& export_bytes) {
  // The bytes are stored unparsed and replace an earlier export, so a malformed one is not
  // reported here.
  WriteFile(root / "registry.reg", export_bytes);
}

void EnterMachine(const std::filesystem::path&) {}

}  // namespace brevark::testing
