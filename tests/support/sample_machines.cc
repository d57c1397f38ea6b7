/*
 * Describes sample products as variations of one stand-alone product and adds them to a
 * MachineBuilder, together with the setup files that tell the forms apart. The complete machine
 * ends with its own Build; the smaller helpers leave that to the caller.
 */
#include "tests/support/sample_machines.h"

#include "tests/support/temp_dir.h"
#include "text/codepage.h"

namespace brevark::testing {

// Fields not set here, such as the GUID, company and subkey, keep the defaults of Product.
MachineBuilder::Product StandAloneProduct() {
  MachineBuilder::Product p;
  p.app_paths_name = u"KX.EXE";
  p.install_dir = u"C:\\Corvel\\KX";
  p.fixture = "app_single.exe";
  p.display_name = u"会計XJ Super";
  p.server_long_path = u"C:\\Corvel\\KX";
  return p;
}

void WriteSetupIni(MachineBuilder& machine, const std::u16string& folder,
                   const std::u16string& instance) {
  machine.File(folder + u"\\SETUP\\Setup.ini",
               text::ToCp932(u"[SQL]\r\nSERVER=\r\nSqlInstanceName=" + instance + u"\r\n"));
}

void BuildEveryForm(MachineBuilder& machine) {
  machine.MachineIni("[System]\r\nComputerName=WS01\r\n");
  MachineBuilder::Product server = StandAloneProduct();
  server.app_paths_name = u"KY.EXE";
  server.install_dir = u"C:\\Corvel\\KY";
  server.fixture = "app_5130.exe";
  server.subkey = u"KY";
  server.head = u"KY";
  server.guid = u"22222222-2222-3333-4444-555555555555";
  server.display_name = u"給与XJ";
  server.server_long_path = u"C:\\Corvel\\KY";
  // A copy that differs in its App Paths name alone: both entries lead to the same folder, GUID
  // and product key, which makes this one the duplicate.
  MachineBuilder::Product client = server;
  client.app_paths_name = u"KYCL.DAT";
  MachineBuilder::Product peer = StandAloneProduct();
  peer.app_paths_name = u"KZ.EXE";
  peer.install_dir = u"C:\\Corvel\\KZ";
  peer.fixture = "app_peer.exe";
  peer.subkey = u"KZ";
  peer.head = u"KZ";
  peer.guid = u"33333333-2222-3333-4444-555555555555";
  peer.display_name = u"販売XJ";
  peer.peer_to_peer = u"Host";
  // MSetup.reg still gets a ServerLongPath line, with an empty text.
  peer.server_long_path = u"";
  MachineBuilder::Product share = StandAloneProduct();
  share.app_paths_name = u"KS.EXE";
  share.install_dir = u"\\\\SRV\\Apps\\KS";
  share.fixture = "app32.exe";
  share.subkey = u"KS";
  share.head = u"KS";
  share.guid = u"44444444-2222-3333-4444-555555555555";
  share.display_name = u"会計XJ ネットワーク";
  machine.AddProduct(server).AddProduct(client).AddProduct(peer).AddProduct(share);
  WriteSetupIni(machine, u"C:\\Corvel\\KY", u"INST");
  machine.File(u"\\\\SRV\\Apps\\KS\\CLIENT\\DISK1\\Setup.ini",
               text::ToCp932(u"[SQL]\r\nSERVERLONGPATH=E:\\Corvel\\KS\r\n"));
  machine.File(u"C:\\Corvel\\KS\\SETUP\\MSetup.reg",
               Utf16LeBytes(u"Windows Registry Editor Version 5.00\r\n\r\n"
                            u"[HKEY_CURRENT_USER\\Software\\TARNIK\\KS]\r\n"
                            u"\"ServerName\"=\"NAS01\"\r\n",
                            true));
  // Value stores lines as they are, so the backslashes are doubled by hand here.
  machine.Value(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\NOPATH.EXE",
                u"@=\"C:\\\\Other\\\\NOPATH.EXE\"");
  // Comes last, since registry lines added later would not be in the installed export.
  machine.Build();
}

}  // namespace brevark::testing
