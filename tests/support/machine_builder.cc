/*
 * Files are written below the root as soon as they are added, while registry lines gather in
 * memory by key until Build turns them into one export text and installs it. A registry entry
 * therefore needs a Build after it to take effect. Adding a product goes through the same small
 * steps a test can call itself.
 */
#include "tests/support/machine_builder.h"

#include "tests/support/temp_dir.h"
#include "tests/support/test_pc.h"
#include "text/codepage.h"

namespace brevark::testing {

// Puts a backslash before each backslash and quote: C:\KX becomes C:\\KX.
std::u16string RegEscape(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    if (c == u'\\' || c == u'"') out.push_back(u'\\');
    out.push_back(c);
  }
  return out;
}

// A key already present is left as it is. The comparison is exact, so names that differ in case
// make two keys, and the list keeps the order of first adding.
MachineBuilder& MachineBuilder::Key(const std::u16string& key) {
  for (const auto& [name, lines] : keys_) {
    if (name == key) return *this;
  }
  keys_.push_back({key, {}});
  return *this;
}

// Creates the key when needed, so the loop always finds it. The line is stored as given: the
// caller does the escaping, and a repeated line stays twice.
MachineBuilder& MachineBuilder::Value(const std::u16string& key, const std::u16string& line) {
  Key(key);
  for (auto& [name, lines] : keys_) {
    if (name == key) lines.push_back(line);
  }
  return *this;
}

MachineBuilder& MachineBuilder::File(const std::u16string& windows_path, const std::string& bytes) {
  WriteFile(HostPathOf(root_, windows_path), bytes);
  return *this;
}

MachineBuilder& MachineBuilder::Program(const std::u16string& windows_path,
                                        const std::string& fixture) {
  return File(windows_path, ReadFile(std::filesystem::path(BREVARK_FIXTURE_DIR) / fixture));
}

MachineBuilder& MachineBuilder::MachineIni(const std::string& text) {
  WriteFile(root_ / "machine.ini", text);
  return *this;
}

MachineBuilder& MachineBuilder::AddProduct(const Product& p) {
  const std::u16string app_paths =
      u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + p.app_paths_name;
  const std::u16string exe = p.install_dir + u"\\BIN\\" + p.exe_name;
  Value(app_paths, u"@=\"" + RegEscape(exe) + u"\"");
  Value(app_paths, u"\"Path\"=\"" + RegEscape(p.install_dir + u"\\BIN") + u"\"");
  Value(app_paths, u"\"PRODUCT_GUID\"=\"{" + p.guid + u"}\"");
  Value(app_paths, u"\"VERSION\"=dword:00000005");
  // The Uninstall key is named by the same GUID as PRODUCT_GUID above, which ties the display name
  // to the App Paths entry.
  Value(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{" + p.guid + u"}",
        u"\"DisplayName\"=\"" + RegEscape(p.display_name) + u"\"");
  const std::u16string product_key = u"SOFTWARE\\" + p.company + u"\\" + p.subkey;
  // Made on its own, so the key exists even when there is no PeerToPeer value.
  Key(product_key);
  if (!p.peer_to_peer.empty()) {
    Value(product_key, u"\"PeerToPeer\"=\"" + RegEscape(p.peer_to_peer) + u"\"");
  }
  // Without a fixture the registry still names the program, but no file is written for it.
  if (!p.fixture.empty()) Program(exe, p.fixture);
  File(p.install_dir + u"\\BIN\\SUBKEY.INI",
       text::ToCp932(u"[REG]\r\nSUBKEY=" + p.subkey + u"\r\nCOMPANY=" + p.company + u"\r\nHEAD=" +
                     p.head + u"\r\n"));
  // This text becomes a file of the product; its HKEY_CURRENT_USER key is not added to the keys
  // that Build writes.
  const std::u16string msetup =
      u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\" + p.company +
      u"\\" + p.subkey + u"]\r\n\"ServerLongPath\"=\"" + RegEscape(p.server_long_path) +
      u"\"\r\n\"ServerName\"=\"" + RegEscape(p.server_name) + u"\"\r\n";
  // A share installation keeps MSetup.reg below the server's own folder.
  if (!p.install_dir.starts_with(u"\\\\")) {
    File(p.install_dir + u"\\SETUP\\MSetup.reg",
         p.msetup_utf16 ? Utf16LeBytes(msetup, true) : text::ToCp932(msetup));
  }
  return *this;
}

void MachineBuilder::Build() {
  std::u16string text = u"Windows Registry Editor Version 5.00\r\n\r\n";
  // A key without lines still gets its header. The keys are not cleared, so a second Build writes
  // all of them again.
  for (const auto& [key, lines] : keys_) {
    text += u"[HKEY_LOCAL_MACHINE\\" + key + u"]\r\n";
    for (const std::u16string& line : lines) text += line + u"\r\n";
    text += u"\r\n";
  }
  InstallRegistry(root_, Utf16LeBytes(text, true));
}

}  // namespace brevark::testing
