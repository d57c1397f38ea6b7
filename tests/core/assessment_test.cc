/*
 * Checks how a product is judged: fixed by its own version, or affected because of the driver it
 * really connects with. That driver depends on the level of the KXL.dll beside the program, on the
 * stored connection setting and on the SNAC version in the registry. The last test follows both
 * judgements into the rows of the product list. Library levels are kept in the run's state, so a
 * test that changes a library under the same path has to clear them first.
 */
#include "core/app/assessment.h"

#include <gtest/gtest.h>

#include "core/products/fixed_text.h"
#include "core/products/library_level.h"
#include "tests/fakes/fake_window.h"
#include "tests/support/run_machine.h"
#include "text/codepage.h"

namespace brevark::app {
namespace {

using S = settings::CSQLConnectSetting;

// The structure starts zeroed, so fields other than the name and the version are empty until a
// test fills them.
products::tagProductsEx Named(std::u16string_view name, std::uint16_t major, std::uint16_t minor) {
  products::tagProductsEx p{};
  (void)products::SetField(p.szDisplayName, name);
  p.wVerMajor = major;
  p.wVerMinor = minor;
  return p;
}

TEST(IsFixedByVersion, FollowsTheFixTable) {
  struct Case {
    std::u16string name;
    std::uint16_t major, minor;
    bool fixed;
  };
  // The rows sit on both sides of the limits. A longer name goes before its shorter beginning:
  // "Aurelle Kestrin" needs 4.12, while other names starting with "Aurelle" pass from 4.10. The
  // name must begin the text and match in case, so "販売 Aurelle" and "aurelle" are not fixed. A
  // higher minor version is not enough by itself: Belmora 3.199 is fixed, 3.200 is not, and 3.240
  // is again.
  const Case cases[] = {
      {u"Aurelle Kestrin 会計", 4, 11, false},
      {u"Aurelle Kestrin 会計", 4, 12, true},
      {u"Aurelle 会計", 4, 10, true},
      {u"Aurelle 会計", 4, 9, false},
      {u"Aurelle Kestrin", 3, 100, false},
      {u"Aurelle", 3, 100, true},
      {u"Aurelle", 3, 239, false},
      {u"Aurelle", 3, 240, true},
      {u"販売 Aurelle", 4, 50, false},
      {u"aurelle", 4, 50, false},
      {u"Belmora", 3, 139, false},
      {u"Belmora", 3, 140, true},
      {u"Belmora", 3, 199, true},
      {u"Belmora", 3, 200, false},
      {u"Belmora", 3, 239, false},
      {u"Belmora", 3, 240, true},
      {u"Belmora", 3, 499, true},
      {u"Belmora", 3, 500, false},
      {u"Belmora", 3, 540, true},
      {u"Fenwold", 3, 33, false},
      {u"Fenwold", 3, 34, true},
      {u"Fenwold", 3, 39, true},
      {u"Fenwold", 3, 40, false},
      {u"Fenwold", 3, 66, false},
      {u"Fenwold", 3, 67, true},
      {u"Galvane", 3, 500, false},
      {u"Galvane", 4, 22, false},
      {u"Galvane", 4, 23, true},
      {u"Harnel", 4, 3, true},
      {u"Harnel", 3, 60, false},
      {u"Harnel", 3, 61, true},
      {u"Istrane", 3, 40, true},
      {u"Jorvale", 4, 13, false},
      {u"Jorvale", 3, 53, true},
      {u"Castrel", 4, 12, true},
      {u"Dovanne", 3, 200, false},
      {u"Elvaris", 4, 8, true},
      {u"Elvaris", 5, 99, false},
      {u"Elvaris", 2, 99, false},
      {u"Other", 4, 99, false},
      {u"Jorvale", 4, 65535, true},
  };
  for (const Case& c : cases) {
    // The failure text narrows each UTF-16 unit to a char, so only the ASCII part of a name can be
    // read there.
    EXPECT_EQ(IsFixedByVersion(Named(c.name, c.major, c.minor)), c.fixed)
        << std::string(c.name.begin(), c.name.end()) << " " << c.major << "." << c.minor;
  }
}

TEST(LibraryLevel, BandsOfTheLibraryVersionKeptPerPath) {
  testing::TestApp machine;
  testing::MachineBuilder files(machine.root());
  const std::pair<std::string, products::Level> cases[] = {
      {"kxl_1.dll", products::Level::SUPPORT_BEFORE_3_0_40},
      {"kxl_2.dll", products::Level::SUPPORT_3_0_40},
      {"kxl_2b.dll", products::Level::SUPPORT_3_0_40},
      {"kxl_3.dll", products::Level::SUPPORT_3_0_43},
      {"kxl_31.dll", products::Level::SUPPORT_3_0_43},
      {"kxl_3b.dll", products::Level::SUPPORT_3_0_43},
      {"kxl_4.dll", products::Level::SUPPORT_4_0_5},
      {"kxl_5.dll", products::Level::SUPPORT_4_0_5},
      {"noversion.exe", products::Level::SUPPORT_UNKNOWN},
  };
  int n = 0;
  for (const auto& [library, level] : cases) {
    // Nine libraries get nine folders, C:\PA to C:\PI, so a level kept for one path cannot answer
    // for another. The checks after the loop return to the first folder and the last.
    const std::u16string folder = u"C:\\P" + std::u16string(1, static_cast<char16_t>(u'A' + n++));
    files.Program(folder + u"\\KXL.dll", library);
    products::tagProductsEx product{};
    (void)products::SetField(product.szExePath, folder + u"\\KX.EXE");
    EXPECT_EQ(products::GetConnectSettingSupport(machine.ports().versions,
                                                 machine.run().library_levels, product),
              level)
        << library;
  }
  // Kept per path: a changed library is not read again; an unreadable one is read again.
  products::tagProductsEx product{};
  (void)products::SetField(product.szExePath, u"C:\\PA\\OTHER.EXE");
  // OTHER.EXE was not asked about before, yet it gets the level of KX.EXE: the level is kept under
  // the path of the library, which both programs share, not under the path of the program.
  files.Program(u"C:\\PA\\KXL.dll", "kxl_4.dll");
  EXPECT_EQ(products::GetConnectSettingSupport(machine.ports().versions,
                                               machine.run().library_levels, product),
            products::Level::SUPPORT_BEFORE_3_0_40);
  (void)products::SetField(product.szExePath, u"C:\\PI\\KX.EXE");
  files.Program(u"C:\\PI\\KXL.dll", "kxl_4.dll");
  EXPECT_EQ(products::GetConnectSettingSupport(machine.ports().versions,
                                               machine.run().library_levels, product),
            products::Level::SUPPORT_4_0_5);

  // The text set beforehand shows that a product without a program path gives -1 and leaves the
  // output alone.
  std::u16string path = u"untouched";
  EXPECT_EQ(products::GetLibraryPath(products::tagProductsEx{}, path), -1);
  EXPECT_EQ(path, u"untouched");
  (void)products::SetField(product.szExePath, u"KX.EXE");
  // A program name without a folder is no error; the folder part is empty and the result starts
  // with the backslash.
  EXPECT_EQ(products::GetLibraryPath(product, path), 0);
  EXPECT_EQ(path, u"\\KXL.dll");
  (void)products::SetField(product.szExePath, u"C:\\Prog\\\\KX.EXE");
  // Two backslashes before the program name are reduced to one, so the same library does not
  // appear under two paths.
  EXPECT_EQ(products::GetLibraryPath(product, path), 0);
  EXPECT_EQ(path, u"C:\\Prog\\KXL.dll");
}

TEST(EffectiveDriver, FromTheSettingOrTheDefaultByLevel) {
  testing::TestApp machine;
  struct Case {
    std::string library;
    std::u16string stored_driver;  // of the product's setting
    std::optional<std::u16string> snac;
    bool odbc17;
    S::tagODBCDriver effective;
  };
  const Case cases[] = {
      {"kxl_2.dll", u"SQL Server", u"10.0.0.0", false, S::ODBCDRIVER_SQLSERVER},
      {"kxl_2.dll", u"SQL Native Client", std::nullopt, false, S::ODBCDRIVER_SQLNCLI},
      {"kxl_2.dll", u"", u"9.0", false, S::ODBCDRIVER_SQLNCLI},
      {"kxl_2.dll", u"Some Other Driver", std::nullopt, false, S::ODBCDRIVER_UNKNOWN},
      {"kxl_1.dll", u"SQL Native Client", std::nullopt, false, S::ODBCDRIVER_SQLSERVER},
      {"kxl_1.dll", u"SQL Server", u"10.0.0.0", false, S::ODBCDRIVER_SQLNCLI10},
      {"kxl_4.dll", u"", std::nullopt, true, S::ODBCDRIVER_ODBC17},
      {"kxl_4.dll", u"", u"8.0.0.0", false, S::ODBCDRIVER_SQLSERVER},
      {"noversion.exe", u"ODBC Driver 17 for SQL Server", std::nullopt, true,
       S::ODBCDRIVER_SQLSERVER},
  };
  for (const Case& c : cases) {
    testing::MachineBuilder registry(machine.root());
    registry.Key(u"SOFTWARE\\Microsoft");
    testing::SetSnacVersion(registry, c.snac);
    registry.Build();
    testing::RegisterOdbcDrivers(c.odbc17 ? testing::AllTestDrivers()
                                          : std::vector<std::u16string>{});
    // The cases share the path C:\P\KXL.dll. Without this, kxl_1.dll would still be judged by the
    // level kept for kxl_2.dll.
    machine.run().library_levels.clear();
    registry.Program(u"C:\\P\\KXL.dll", c.library);
    machine.app().m_settings = {S(u"SRV01", u"INST")};
    (void)machine.app().m_settings[0].SetDriver(c.stored_driver);
    products::tagProductsEx product{};
    (void)products::SetField(product.szExePath, u"C:\\P\\KX.EXE");
    (void)products::SetField(product.szSqlServer, u"srv01\\inst");
    // The product says srv01\inst and the setting SRV01\INST, so the stored driver is found only
    // if the comparison ignores case.
    EXPECT_EQ(GetEffectiveDriver(machine.run(), product), c.effective)
        << c.library << " " << text::ToUtf8(c.stored_driver);
    // Only the old SQL Server driver makes a product affected; a driver name that no kind has
    // counts as not affected.
    EXPECT_EQ(IsAffected(machine.run(), product), c.effective == S::ODBCDRIVER_SQLSERVER);
  }
  // The registration is not tied to this test's machine object, so it is emptied before the next
  // test.
  testing::RegisterOdbcDrivers({});
}

TEST(FillProductList, MarksWhatIsDoneAndTellsWhetherAnythingIsAffected) {
  testing::TestApp machine;
  testing::FakeWindow window;
  EXPECT_EQ(FillProductList(machine.app(), window),
            0);  // no products: the two columns, nothing affected
  EXPECT_EQ(window.list_setups, 1);
  EXPECT_EQ(window.fits, 1);

  testing::MachineBuilder files(machine.root());
  files.Program(u"C:\\P\\KXL.dll", "kxl_2.dll");
  auto product = [](std::u16string_view name, std::uint16_t major, std::uint16_t minor) {
    products::CProduct p(Named(name, major, minor));
    (void)products::SetField(p.szExePath, u"C:\\P\\KX.EXE");
    (void)products::SetField(p.szSqlServer, u"SRV01");
    return p;
  };
  // Harnel 4.5 is fixed by its version, whatever driver it uses. 会計XJ has no entry in the fix
  // table, so its driver decides: with SQL Server its row stays empty and the list reports 1.
  machine.app().m_products = {product(u"Harnel 給与", 4, 5), product(u"会計XJ", 5, 1)};
  machine.app().m_settings = {S(u"SRV01", u"")};
  (void)machine.app().m_settings[0].SetDriver(u"SQL Server");
  EXPECT_EQ(FillProductList(machine.app(), window), 1);
  EXPECT_EQ(window.rows, (std::vector<std::pair<std::u16string, std::u16string>>{
                             {u"Harnel 給与", u"対策済みです。"}, {u"会計XJ", u""}}));
  (void)machine.app().m_settings[0].SetDriver(u"SQL Native Client");
  // A changed setting is enough for the second row: the refresh judges the product again, and SQL
  // Native Client is not affected.
  RefreshProductList(machine.app(), window);
  EXPECT_EQ(window.rows[1].second, u"対策済みです。");
}

}  // namespace
}  // namespace brevark::app
