// Machines for the countermeasure run: products of every library level on the test
// database server, the build's driver packages beside the program, and the programs that
// stand for msiexec and the elevated command interpreter.
#pragma once

#include <string>

#include "tests/support/test_app.h"

namespace brevark::testing {

// machine.ini for a run: computer PC01, user taro, 64-bit, the package association, the
// command interpreter, and (decline) an elevation that is refused.
[[nodiscard]] std::string RunMachineIni(bool decline_elevation = false);

struct RunProduct {
  std::u16string app_paths_name = u"KX.EXE";
  std::u16string folder = u"C:\\Corvel\\KX";  // installation and server folder
  std::u16string display_name = u"会計XJ";
  std::u16string head = u"XX";
  std::string library = "kxl_2.dll";  // the library level
  bool corvel_sign_in = false;
  std::u16string guid = u"11111111-2222-3333-4444-555555555555";
  std::u16string server = u"localhost";  // MSetup.reg ServerName
};

// 給与XJ: a second product, with its own accounts, on server 127.0.0.1 (database KYCOMMON).
inline const RunProduct kSignInProduct{.app_paths_name = u"KY.EXE",
                                       .folder = u"C:\\Corvel\\KY",
                                       .display_name = u"給与XJ",
                                       .head = u"KY",
                                       .corvel_sign_in = true,
                                       .guid = u"22222222-2222-3333-4444-555555555555",
                                       .server = u"127.0.0.1"};

// Adds a network product on server localhost (database XXCOMMON for head XX).
void AddRunProduct(MachineBuilder& machine, const RunProduct& product);

// Setting.ini with one setting per server text and driver.
void WriteSettings(TestApp& machine,
                   const std::vector<std::pair<std::u16string, std::u16string>>& settings);

// The registry value HKLM\SOFTWARE\Microsoft\SNAC\InstalledVersion (nothing: no key).
void SetSnacVersion(MachineBuilder& machine, const std::optional<std::u16string>& version);

}  // namespace brevark::testing
