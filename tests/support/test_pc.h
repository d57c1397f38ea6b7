// Where a test machine's Windows paths and registry live: on Linux inside its machine
// directory, on Windows (under Wine) the PC's own paths and a registry hive of the test's
// own standing in for HKEY_LOCAL_MACHINE. There one machine at a time is the PC's: every
// call names the machine's root, and a root other than the last one starts from a reset
// PC (the test hive emptied, the folders earlier machines made removed).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace brevark::testing {

// The host file that stands for a Windows path of the machine rooted at root.
[[nodiscard]] std::filesystem::path HostPathOf(const std::filesystem::path& root,
                                               std::u16string_view windows_path);

// The Windows path of a host file of the machine rooted at root.
[[nodiscard]] std::u16string WindowsPathOfHostFile(const std::filesystem::path& root,
                                                   const std::filesystem::path& host_file);

// Makes the registry export (version 5, UTF-16LE) the machine's HKEY_LOCAL_MACHINE.
void InstallRegistry(const std::filesystem::path& root, const std::string& export_bytes);

// Makes the machine at root the PC's (nothing to do on Linux, where each is its folder).
void EnterMachine(const std::filesystem::path& root);

}  // namespace brevark::testing
