#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "platform/common/reg_file.h"
#include "tests/support/system_under_test.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_app.h"
#include "tests/support/test_pc.h"
#include "text/codepage.h"
#include "text/letters.h"
#include "text/wide_nls.h"

namespace brevark::testing {
namespace {

using text::Wide;

constexpr platform::RegistryTree::NodeId kTreeRoot = 0;  // HKEY_LOCAL_MACHINE itself

// HKEY_LOCAL_MACHINE of this test process: a key below HKEY_CURRENT_USER put in its place
// for every registry call of the process (child processes see the real one).
HKEY TestHive() {
  static const HKEY hive = [] {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Brevark tests\\HKLM", 0, nullptr, 0,
                          KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS ||
        ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, key) != ERROR_SUCCESS) {
      throw std::runtime_error("cannot put a test hive in place of HKEY_LOCAL_MACHINE");
    }
    return key;
  }();
  return hive;
}

// The folders the tests made on C:, so the next test starts without them.
std::filesystem::path Journal() {
  return std::filesystem::temp_directory_path() / "brevark-test-folders.txt";
}

// The folder of a path that a test makes: C:\X, or C:\ProgramData\X.
std::filesystem::path MadeFolderOf(const std::filesystem::path& path) {
  const std::filesystem::path below = path.relative_path();
  auto part = below.begin();
  if (part == below.end()) return {};
  std::filesystem::path folder = path.root_path() / *part;
  if (text::EqualsNoCase(part->u16string(), u"ProgramData") && ++part != below.end()) {
    folder /= *part;
  }
  return folder;
}

void Remember(const std::filesystem::path& path) {
  if (!path.has_root_name() || path.root_name().native().size() != 2) return;  // C:, not a share
  const std::filesystem::path folder = MadeFolderOf(path);
  if (folder.empty() || std::filesystem::exists(folder)) return;
  std::ofstream(Journal(), std::ios::app) << text::ToUtf8(folder.u16string()) << '\n';
}

void Install(const platform::RegistryTree& tree, platform::RegistryTree::NodeId id, HKEY key) {
  const auto& node = tree.node(id);
  for (const auto& value : node.values) {
    if (::RegSetValueExW(key, value.name.empty() ? nullptr : Wide(value.name).c_str(), 0,
                         value.type, value.data.data(),
                         static_cast<DWORD>(value.data.size())) != ERROR_SUCCESS) {
      throw std::runtime_error("cannot set a test registry value");
    }
  }
  for (const auto child : node.children) {
    HKEY sub = nullptr;
    if (::RegCreateKeyExW(key, Wide(tree.node(child).name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                          nullptr, &sub, nullptr) != ERROR_SUCCESS) {
      throw std::runtime_error("cannot make a test registry key");
    }
    Install(tree, child, sub);
    ::RegCloseKey(sub);
  }
}

// The driver manager's list, which on Linux lives apart from the registry (odbcinst.ini)
// and so outlives a new registry export.
std::vector<std::u16string>& ListedDrivers() {
  static std::vector<std::u16string> names;
  return names;
}

void WriteDriverList() {
  HKEY list = nullptr;
  const wchar_t* path = L"SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers";
  ::RegDeleteTreeW(TestHive(), path);
  if (::RegCreateKeyExW(TestHive(), path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &list, nullptr) !=
      ERROR_SUCCESS) {
    throw std::runtime_error("cannot write the test driver list");
  }
  static constexpr wchar_t kInstalled[] = L"Installed";
  for (const std::u16string& name : ListedDrivers()) {
    ::RegSetValueExW(list, Wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(kInstalled),
                     sizeof kInstalled);
  }
  ::RegCloseKey(list);
}

// Removes a folder with everything in it, read-only files too (which Windows keeps).
void RemoveTree(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::filesystem::remove_all(folder, ec);
}

void EmptyTestHive() {
  if (::RegDeleteTreeW(TestHive(), nullptr) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot empty the test hive");
  }
}

}  // namespace

void RegisterOdbcDrivers(const std::vector<std::u16string>& names) {
  // Every name reaches the test database through Wine's ODBC whatever the list says.
  ListedDrivers() = names;
  WriteDriverList();
}

std::filesystem::path HostPathOf(const std::filesystem::path& root,
                                 std::u16string_view windows_path) {
  EnterMachine(root);
  std::filesystem::path path(Wide(windows_path));
  Remember(path);
  return path;
}

std::u16string WindowsPathOfHostFile(const std::filesystem::path&,
                                     const std::filesystem::path& host_file) {
  return host_file.u16string();
}

void InstallRegistry(const std::filesystem::path& root, const std::string& export_bytes) {
  EnterMachine(root);
  WriteFile(root / "registry.reg", export_bytes);
  const auto parsed = platform::ParseRegFile(export_bytes);
  if (parsed.status != platform::kRegFileOk) throw std::runtime_error("bad test export");
  EmptyTestHive();
  Install(parsed.tree, kTreeRoot, TestHive());
  WriteDriverList();
}

void EnterMachine(const std::filesystem::path& root) {
  static std::filesystem::path current;
  if (root == current) return;
  current = root;
  // These tests take C: of Wine's test prefix for their own; on a real PC they would remove
  // the product family's shared folder.
  if (CurrentSystem() != System::kWine) {
    std::cerr << "the machine tests run only in the Wine prefix made for them\n";
    std::abort();
  }
  EmptyTestHive();
  WriteDriverList();
  std::ifstream journal(Journal());
  for (std::string line; std::getline(journal, line);) {
    RemoveTree(std::filesystem::path(text::FromUtf8(line)));
  }
  journal.close();
  std::error_code ec;
  std::filesystem::remove(Journal(), ec);
  RemoveTree(L"C:\\ProgramData\\TARNIK");
}

}  // namespace brevark::testing
