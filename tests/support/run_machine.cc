/*
 * Prepares the settings, products and registry values of a machine for a countermeasure run.
 * Products and the SNAC version go into a MachineBuilder, so their registry part waits for the
 * caller's Build, while the files are written at once.
 */
#include "tests/support/run_machine.h"

#include "text/codepage.h"
#include "text/format.h"

namespace brevark::testing {

std::string RunMachineIni(bool decline_elevation) {
  const std::string bin = BREVARK_PROGRAM_DIR;
  // The package association and the command interpreter both name programs in the build's own
  // folder, under drive Z:.
  std::string ini =
      "[System]\r\nComputerName=PC01\r\nUserName=taro\r\nIs64Bit=1\r\n"
      "[Open]\r\n.msi=Z:" +
      bin +
      "/brevark-msiexec\r\n"
      "[Shell]\r\nCommandInterpreter=Z:" +
      bin + "/brevark-reg\r\n";
  if (decline_elevation) ini += "[Elevation]\r\nAnswer=decline\r\n";
  return ini;
}

void AddRunProduct(MachineBuilder& machine, const RunProduct& p) {
  MachineBuilder::Product product;
  product.app_paths_name = p.app_paths_name;
  product.install_dir = p.folder;
  product.fixture = "app32.exe";  // 会計XJ ５クライアント: a network product, version 5.01.03
  product.display_name = p.display_name;
  // The head also serves as the registry subkey. Two products on one machine need different GUIDs,
  // or they share one Uninstall key.
  product.subkey = p.head;
  product.head = p.head;
  product.guid = p.guid;
  product.server_long_path = p.folder;
  product.server_name = p.server;
  machine.AddProduct(product);
  machine.Program(p.folder + u"\\BIN\\KXL.dll", p.library);
  machine.File(p.folder + u"\\SETUP\\Setup.ini",
               std::string("[SQL]\r\nSERVER=\r\n[LOGIN]\r\nMODE=") +
                   (p.corvel_sign_in ? "1" : "0") + "\r\n");
}

void WriteSettings(TestApp& machine,
                   const std::vector<std::pair<std::u16string, std::u16string>>& settings) {
  // Count and the section numbers must agree: two settings give Count=2 with Setting_0 and
  // Setting_1.
  std::u16string text = text::Format(u"[Settings]\r\nCount=%d\r\n", {settings.size()});
  for (std::size_t i = 0; i < settings.size(); ++i) {
    text += text::Format(u"[Setting_%d]\r\nSQLServer=%s\r\nDriver=%s\r\n",
                         {i, settings[i].first, settings[i].second});
  }
  WriteFile(machine.Host(u"C:\\ProgramData\\TARNIK\\Linkwright\\Setting.ini"), text::ToCp932(text));
}

void SetSnacVersion(MachineBuilder& machine, const std::optional<std::u16string>& version) {
  // Without a version not even the key is made, unlike an empty text, which adds an empty value.
  if (version) {
    machine.Value(u"SOFTWARE\\Microsoft\\SNAC", u"\"InstalledVersion\"=\"" + *version + u"\"");
  }
}

}  // namespace brevark::testing
