// Discovery against machine directories with real registry exports, files and program
// files, through the real platform.
#include "core/products/enumeration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/products/fixed_text.h"
#include "tests/support/machine_builder.h"
#include "tests/support/sample_machines.h"
#include "tests/support/system_under_test.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_app.h"
#include "text/codepage.h"

namespace brevark::products {
namespace {

using testing::MachineBuilder;
using testing::TempDir;
using Product = MachineBuilder::Product;

// Everything one enumeration returns. Entries that were refused are kept with their reasons, so a
// test can tell a product that was dropped for the right cause from one that was never seen.
struct Discovery {
  int result = 0;
  std::uint32_t error = 0;
  std::vector<tagProductsEx> products;
  std::vector<DroppedEntry> dropped;
};

// Makes a new platform over the folder for each call, so a test can build the machine again and
// see the change with the next call.
Discovery Discover(const std::filesystem::path& root) {
  testing::MachinePlatform platform(root);
  Discovery d;
  d.result = EnumerateProducts(platform.ports(), &d.products, &d.error, &d.dropped);
  return d;
}

std::string Text(std::u16string_view text) { return text::ToUtf8(text); }

Product StandAlone() { return testing::StandAloneProduct(); }
using testing::WriteSetupIni;

TEST(EnumerateProducts, BuildsTheRecordOfAStandAloneProduct) {
  TempDir dir;
  MachineBuilder machine(dir.path());
  // The computer name is fixed because it becomes part of a result: with the instance SQLEXPRESS,
  // the server is expected as WS01\SQLEXPRESS.
  machine.MachineIni("[System]\r\nComputerName=WS01\r\n").AddProduct(StandAlone());
  WriteSetupIni(machine, u"C:\\Corvel\\KX", u"SQLEXPRESS");
  machine.Build();
  const Discovery d = Discover(dir.path());
  ASSERT_EQ(d.result, 1);
  // If the product is refused, the message shows the reason. The check for an empty list keeps the
  // message itself from reading an entry that is not there.
  ASSERT_EQ(d.products.size(), 1u) << (d.dropped.empty() ? "" : Text(d.dropped[0].reason));
  const tagProductsEx& r = d.products[0];
  EXPECT_EQ(FieldText(r.szHead), u"KX");
  EXPECT_EQ(FieldText(r.szCompany), u"TARNIK");
  EXPECT_EQ(FieldText(r.szSubKey), u"KX");
  EXPECT_EQ(FieldText(r.szDisplayName), u"会計XJ Super");
  EXPECT_EQ(FieldText(r.szInstallDir), u"C:\\Corvel\\KX");
  EXPECT_EQ(FieldText(r.szExePath), u"C:\\Corvel\\KX\\BIN\\KX.EXE");
  EXPECT_EQ(FieldText(r.szSqlServer), u"WS01\\SQLEXPRESS");
  // The text leaves out a build number of 0, so 5, 1, 0 reads 5.01 while the three numbers stay
  // available on their own.
  EXPECT_EQ(FieldText(r.szVersion), u"5.01");
  EXPECT_EQ(r.wVerMajor, 5);
  EXPECT_EQ(r.wVerMinor, 1);
  EXPECT_EQ(r.wVerBuild, 0);
  EXPECT_EQ(r.nRole, ROLE_STANDALONE);
  EXPECT_EQ(r.nForm, FORM_STANDALONE);
  EXPECT_EQ(r.nSuper, 2);
  EXPECT_EQ(r.nReserved1, 0);
  EXPECT_EQ(r.wReserved2, 0);
  EXPECT_EQ(FieldText(r.szProductGuid), u"11111111-2222-3333-4444-555555555555");
  EXPECT_EQ(r.nEdition, EDITION_REGULAR);
  EXPECT_EQ(r.nClients, 1);
  // This number comes from the registry's VERSION value, apart from the program file's version
  // checked above.
  EXPECT_EQ(r.dwRegVersion, 5u);
  EXPECT_EQ(r.bValid, 1);
  EXPECT_EQ(r.bEnabled, 1);
  EXPECT_EQ(r.bSaas, 0);
  EXPECT_EQ(FieldText(r.szServerLongPath), u"C:\\Corvel\\KX");
  // A record copied to the list's element type and back is unchanged.
  const CProduct element(r);
  const tagProductsEx back = element;
  // Compares the raw bytes, so characters after a text's terminator must survive the copy as well
  // as the visible text.
  EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
}

TEST(EnumerateProducts, WithoutAppPathsFailsAndWithAnEmptyOneFindsNothing) {
  TempDir dir;
  MachineBuilder machine(dir.path());
  // The parent key exists, so what makes the call fail is the lack of App Paths and not an empty
  // registry.
  machine.Key(u"SOFTWARE\\Microsoft").Build();
  Discovery d = Discover(dir.path());
  EXPECT_EQ(d.result, 0);
  EXPECT_EQ(d.error, 2u);
  machine.Key(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths").Build();
  d = Discover(dir.path());
  EXPECT_EQ(d.result, 1);
  EXPECT_TRUE(d.products.empty());
  testing::MachinePlatform platform(dir.path());
  // Without a list to fill the call fails, although App Paths exists by now. The error pointer is
  // null too, so it must not be written through. Discover always passes both, hence the direct
  // call.
  EXPECT_EQ(EnumerateProducts(platform.ports(), nullptr, nullptr), 0);
}

TEST(EnumerateProducts, DropsEveryEntryThatIsNoProduct) {
  const std::u16string app_paths =
      u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\KX.EXE";
  const auto none = [](Product&) {};
  const auto keep = [](MachineBuilder&) {};
  // A value line written after the product's own wins, as in the registry editor.
  const auto value = [&](std::u16string line) {
    return [&app_paths, line](MachineBuilder& m) { m.Value(app_paths, line); };
  };
  struct Case {
    const char* what;
    std::function<void(Product&)> product;
    std::function<void(MachineBuilder&)> after;
    const char* reason;  // part of the reason reported
  };
  const Case cases[] = {
      {"Path without a folder", none, value(u"\"Path\"=\"\\\\BIN\""),
       "no folder before its last backslash"},
      {"Path without backslash", none, value(u"\"Path\"=\"BIN\""),
       "no folder before its last backslash"},
      {"GUID of one character", none, value(u"\"PRODUCT_GUID\"=\"{\""), "no uninstall entry"},
      {"GUID empty", none, value(u"\"PRODUCT_GUID\"=\"\""), "no PRODUCT_GUID"},
      {"no program path", none, value(u"@=\"\""), "no program path"},
      {"program path of 260 units: no room for its terminator", none,
       value(u"@=\"C:\\\\" + std::u16string(257, u'x') + u"\""),
       "program path (default value) is longer than 259"},
      {"Path of 260 units", none, value(u"\"Path\"=\"C:\\\\" + std::u16string(257, u'x') + u"\""),
       "Path value is longer than 259"},
      {"HEAD of three", [](Product& p) { p.head = u"KXA"; }, keep, "HEAD over 2"},
      {"empty COMPANY", [](Product& p) { p.company = u""; }, keep, "no COMPANY"},
      {"SUBKEY of 51", [](Product& p) { p.subkey = std::u16string(51, u'S'); }, keep,
       "SUBKEY over 50"},
      {"no XJ", [](Product& p) { p.fixture = "app_noxj.exe"; }, keep, "does not hold XJ"},
      {"version 2", [](Product& p) { p.fixture = "app_v2.exe"; }, keep, "below 3"},
      {"display name of 201", [](Product& p) { p.display_name = std::u16string(201, u'D'); }, keep,
       "over 200"},
      {"display name of 1,104: longer than the buffer",
       [](Product& p) { p.display_name = std::u16string(1104, u'D'); }, keep,
       "Displayname is over 200"},
      {"no MSetup.reg", none,
       [](MachineBuilder& m) {
         std::filesystem::remove(
             testing::HostPathOf(m.root(), u"C:\\Corvel\\KX\\SETUP\\MSetup.reg"));
       },
       "MSetup.reg"},
      {"SUBKEY.INI in UTF-16 without BOM", none,
       [](MachineBuilder& m) {
         m.File(
             u"C:\\Corvel\\KX\\BIN\\SUBKEY.INI",
             testing::Utf16LeBytes(u"[REG]\r\nSUBKEY=KX\r\nCOMPANY=TARNIK\r\nHEAD=KX\r\n", false));
       },
       "has no SUBKEY"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    MachineBuilder machine(dir.path());
    Product product = StandAlone();
    c.product(product);
    machine.MachineIni("[System]\r\nComputerName=WS01\r\n").AddProduct(product);
    WriteSetupIni(machine, u"C:\\Corvel\\KX", u"");
    c.after(machine);
    machine.Build();
    const Discovery d = Discover(dir.path());
    EXPECT_EQ(d.result, 1);
    EXPECT_TRUE(d.products.empty()) << c.what;
    ASSERT_EQ(d.dropped.size(), 1u) << c.what;
    EXPECT_EQ(d.dropped[0].name, u"KX.EXE");
    EXPECT_NE(Text(d.dropped[0].reason).find(c.reason), std::string::npos)
        << c.what << ": " << Text(d.dropped[0].reason);
  }
}

TEST(EnumerateProducts, KeepsAProgramWithoutVersionAndReadsValuesAsStored) {
  const std::u16string app_paths =
      u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\KX.EXE";
  for (const std::string fixture : {"noversion.exe", "", "not-a-pe"}) {
    TempDir dir;
    MachineBuilder machine(dir.path());
    Product product = StandAlone();
    product.fixture = fixture == "not-a-pe" ? "" : fixture;
    product.guid = u"ABCDEF";
    machine.MachineIni("[System]\r\nComputerName=WS01\r\n").AddProduct(product);
    if (fixture == "not-a-pe") machine.File(u"C:\\Corvel\\KX\\BIN\\KX.EXE", "#!/bin/sh\n");
    // Unbraced GUID: the first character goes. VERSION as text: its bytes, unchecked.
    machine.Value(app_paths, u"\"PRODUCT_GUID\"=\"ABCDEF\"")
        .Value(app_paths, u"\"VERSION\"=\"5\"")
        .Value(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{BCDEF}",
               u"\"Displayname\"=\"会計XJ (no version)\"");
    WriteSetupIni(machine, u"C:\\Corvel\\KX", u"");
    machine.Build();
    const Discovery d = Discover(dir.path());
    ASSERT_EQ(d.products.size(), 1u) << fixture;
    const tagProductsEx& r = d.products[0];
    EXPECT_EQ(FieldText(r.szProductGuid), u"BCDEF");
    EXPECT_EQ(r.dwRegVersion, 0x35u);  // "5" and its terminator in four bytes
    EXPECT_EQ(FieldText(r.szVersion), u"");
    EXPECT_EQ(r.wVerMajor, 0);
    EXPECT_EQ(r.nEdition, EDITION_REGULAR);
    EXPECT_EQ(r.nClients, 0);
    EXPECT_EQ(r.nForm, FORM_STANDALONE);  // no clients counted
  }
}

TEST(EnumerateProducts, FindsEveryFormOfInstallation) {
  if (!testing::HasShares()) GTEST_SKIP() << "no share on the test PC";
  TempDir dir;
  MachineBuilder machine(dir.path());
  testing::BuildEveryForm(machine);
  // Not const, because the list is reduced in place further down.
  Discovery d = Discover(dir.path());
  ASSERT_EQ(d.products.size(), 4u);
  ASSERT_EQ(d.dropped.size(), 1u);
  EXPECT_EQ(d.dropped[0].name, u"NOPATH.EXE");
  // App Paths order: KS.EXE, KY.EXE, KYCL.DAT, KZ.EXE.
  EXPECT_EQ(FieldText(d.products[0].szSqlServer), u"NAS01");
  EXPECT_EQ(FieldText(d.products[0].szInstallDir), u"\\\\SRV\\Apps\\KS");
  EXPECT_EQ(d.products[0].nForm, FORM_NETWORK);  // five clients in its name
  EXPECT_EQ(d.products[0].nRole, ROLE_SERVER);
  EXPECT_EQ(FieldText(d.products[1].szVersion), u"5.01.03");
  EXPECT_EQ(d.products[1].nClients, 10);
  EXPECT_EQ(d.products[1].nRole, ROLE_SERVER);
  EXPECT_EQ(FieldText(d.products[1].szSqlServer), u"SRV01\\INST");
  EXPECT_EQ(d.products[2].nRole, ROLE_CLIENT);
  EXPECT_EQ(d.products[3].nForm, FORM_PEER);
  EXPECT_EQ(d.products[3].nRole, ROLE_SERVER);
  EXPECT_EQ(FieldText(d.products[3].szVersion), u"4.05.100");
  // The server and the client of KY form a pair, so four records become three. The server is left
  // at index 1, where it stood.
  RemoveDuplicateProducts(d.products);
  ASSERT_EQ(d.products.size(), 3u);
  EXPECT_EQ(FieldText(d.products[1].szHead), u"KY");
  EXPECT_EQ(d.products[1].nRole, ROLE_SERVER);
}

// Builds a record whose remaining fields are zero. Two of these differ in role and head alone,
// which leaves nothing else to explain why one is removed.
tagProductsEx Network(std::int32_t role, std::u16string_view head = u"KX") {
  tagProductsEx r{};
  (void)SetField(r.szHead, head);
  (void)SetField(r.szSubKey, u"KX");
  (void)SetField(r.szVersion, u"5.01");
  r.bValid = 1;
  r.nForm = FORM_NETWORK;
  r.nRole = role;
  r.nClients = 5;
  return r;
}

TEST(RemoveDuplicateProducts, DropsTheClientOfAPair) {
  struct Case {
    std::vector<tagProductsEx> list;
    std::vector<std::int32_t> roles_left;
  };
  tagProductsEx stand_alone = Network(ROLE_STANDALONE);
  stand_alone.nForm = FORM_STANDALONE;
  tagProductsEx other = Network(ROLE_CLIENT, u"ZZ");
  // A client goes if a server or an earlier client with the same head stands in the list,
  // whichever comes first. Two servers both stay, and so do two stand-alone records. In the last
  // case both KX clients go because of the one server, while the ZZ client has no partner and
  // stays.
  const Case cases[] = {
      {{Network(ROLE_CLIENT), Network(ROLE_SERVER)}, {ROLE_SERVER}},
      {{Network(ROLE_SERVER), Network(ROLE_CLIENT)}, {ROLE_SERVER}},
      {{Network(ROLE_SERVER), Network(ROLE_SERVER)}, {ROLE_SERVER, ROLE_SERVER}},
      {{Network(ROLE_CLIENT), Network(ROLE_CLIENT)}, {ROLE_CLIENT}},
      {{stand_alone, stand_alone}, {ROLE_STANDALONE, ROLE_STANDALONE}},
      {{Network(ROLE_CLIENT), other, Network(ROLE_SERVER), Network(ROLE_CLIENT)},
       {ROLE_CLIENT, ROLE_SERVER}},
  };
  for (const Case& c : cases) {
    // The function works in place and the cases are const, so each run gets a copy.
    std::vector<tagProductsEx> list = c.list;
    RemoveDuplicateProducts(list);
    std::vector<std::int32_t> roles;
    for (const auto& r : list) roles.push_back(r.nRole);
    EXPECT_EQ(roles, c.roles_left);
  }
  // The roles alone do not show which client was left. Here the KX client at the front goes, ZZ
  // moves up to first, and the server stays behind it.
  std::vector<tagProductsEx> ordered{Network(ROLE_CLIENT), other, Network(ROLE_SERVER)};
  RemoveDuplicateProducts(ordered);
  EXPECT_EQ(FieldText(ordered[0].szHead), u"ZZ");  // the server takes the client's place in order
}

// Minor and build are padded to two digits but never cut, so 5 becomes 05 and 100 stays whole. The
// major number is not padded, and a build of 0 is left out.
TEST(VersionText, TwoOrThreeParts) {
  EXPECT_EQ(VersionText(5, 1, 0), u"5.01");
  EXPECT_EQ(VersionText(5, 1, 3), u"5.01.03");
  EXPECT_EQ(VersionText(12, 34, 56), u"12.34.56");
  EXPECT_EQ(VersionText(4, 5, 100), u"4.05.100");
}

}  // namespace
}  // namespace brevark::products
