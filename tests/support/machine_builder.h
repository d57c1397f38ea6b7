// Builds machine directories for tests: registry entries of installed products, their
// files and program files with real version resources.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brevark::testing {

class MachineBuilder {
 public:
  explicit MachineBuilder(std::filesystem::path root) : root_(std::move(root)) {}

  [[nodiscard]] const std::filesystem::path& root() const { return root_; }

  // A registry value line under a key below HKEY_LOCAL_MACHINE, as the export writes it
  // ("\"Name\"=\"text\"", "@=\"text\"", "\"N\"=dword:00000001").
  MachineBuilder& Value(const std::u16string& key, const std::u16string& line);
  MachineBuilder& Key(const std::u16string& key);
  // A file of the machine by Windows path (C:\..., \\SRV\share\...), as bytes.
  MachineBuilder& File(const std::u16string& windows_path, const std::string& bytes);
  // A program file: a copy of one of the build's PE fixtures.
  MachineBuilder& Program(const std::u16string& windows_path, const std::string& fixture);
  MachineBuilder& MachineIni(const std::string& text);

  // The usual parts of one product.
  struct Product {
    std::u16string app_paths_name;  // App Paths subkey
    std::u16string install_dir;     // C:\Corvel\KX (Path is install_dir\BIN)
    std::u16string exe_name = u"KX.EXE";
    std::string fixture = "app32.exe";
    std::u16string guid = u"11111111-2222-3333-4444-555555555555";
    std::u16string display_name = u"会計XJ";
    std::u16string company = u"TARNIK";
    std::u16string subkey = u"KX";
    std::u16string head = u"KX";
    std::u16string peer_to_peer;      // empty: no value
    std::u16string server_long_path;  // MSetup.reg "ServerLongPath" (unescaped)
    std::u16string server_name = u"SRV01";
    bool msetup_utf16 = true;
  };
  MachineBuilder& AddProduct(const Product& product);

  // Installs everything added as the machine's registry (on Linux registry.reg, version 5,
  // UTF-16LE).
  void Build();

 private:
  std::filesystem::path root_;
  std::vector<std::pair<std::u16string, std::vector<std::u16string>>> keys_;
};

// A registry export's escaping of a text: backslashes and quotes doubled/escaped.
[[nodiscard]] std::u16string RegEscape(std::u16string_view text);

}  // namespace brevark::testing
