#include "core/app/environment_report.h"

#include <gtest/gtest.h>

#include "core/app/brevark_dlg.h"
#include "core/app/dialog_steps.h"
#include "core/products/fixed_text.h"
#include "core/settings/settings_file.h"
#include "tests/fakes/fake_window.h"
#include "tests/support/run_machine.h"
#include "tests/support/system_under_test.h"
#include "text/codepage.h"

namespace brevark::log {
namespace {

using S = settings::CSQLConnectSetting;

TEST(EnvironmentReport, SectionsOfAnEmptyMachine) {
  testing::TestApp machine;
  EXPECT_EQ(
      app::EnvironmentReport(machine.app().start(), machine.run(), machine.app().m_products),
      (app::ReportLines{std::u16string(128, u'-'), u"実行ID[" + machine.app().start().id + u"]",
                        u"開始時刻：", u"\t2022年12月05日 09:05", u"", u"製品：", u"",
                        u"ドライバー：", u"", u"接続設定：", u"",
                        u"HKLM\\SOFTWARE\\Microsoft\\SNAC\\InstalledVersion：", u"\t(None)", u""}));
}

// The id a console's row, a report and the log share: the start's local time, then six hex
// digits of the random part.
TEST(EnvironmentReport, TheRunIdIsTheStartsTimeAndARandomPart) {
  EXPECT_EQ(app::RunIdOf({2022, 12, 5, 9, 5, 7}, 0xABCDEF12u), u"20221205-090507-cdef12");
  EXPECT_EQ(app::RunIdOf({2027, 1, 15, 23, 59, 0}, 0x7u), u"20270115-235900-000007");
  testing::TestApp machine;
  const std::u16string id = machine.app().start().id;
  EXPECT_TRUE(id.starts_with(u"20221205-0905")) << text::ToUtf8(id);
  EXPECT_EQ(id.size(), std::u16string_view(u"20221205-090500-000000").size());
}

TEST(EnvironmentReport, ProductLinesByLevelAndSetting) {
  testing::TestApp machine(testing::RunMachineIni());
  testing::MachineBuilder files(machine.root());
  struct Case {
    std::string library;
    std::u16string stored_driver;
    std::optional<std::u16string> snac;
    bool odbc17;
    std::u16string driver_text;
  };
  const Case cases[] = {
      {"kxl_1.dll", u"ODBC Driver 17 for SQL Server", u"10.0.0.0", true,
       u"SQL Server Native Client 10.0[デフォルト]"},
      {"noversion.exe", u"SQL Native Client", std::nullopt, false, u"SQL Server[デフォルト]"},
      {"kxl_2.dll", u"ODBC Driver 17 for SQL Server", u"10.0.0.0", false,
       u"ODBC Driver 17 for SQL Server"},
      {"kxl_3.dll", u"", u"10.0.0.0", false, u"SQL Server Native Client 10.0[デフォルト]"},
      {"kxl_4.dll", u"", std::nullopt, true, u"ODBC Driver 17 for SQL Server[デフォルト]"},
      {"kxl_3.dll", u"ODBC Driver 18 for SQL Server", u"10.0.0.0", false, u""},
  };
  for (const Case& c : cases) {
    testing::MachineBuilder registry(machine.root());
    registry.Key(u"SOFTWARE\\Microsoft");
    testing::SetSnacVersion(registry, c.snac);
    registry.Build();
    testing::RegisterOdbcDrivers(c.odbc17 ? testing::AllTestDrivers()
                                          : std::vector<std::u16string>{});
    files.Program(u"C:\\P\\KXL.dll", c.library);
    files.File(u"C:\\P\\SETUP\\Setup.ini", "[LOGIN]\r\nMODE=1\r\n");
    machine.run().library_levels.clear();
    machine.app().m_settings = {S(u"SRV01", u"SQLEXPRESS")};
    (void)machine.app().m_settings[0].SetDriver(c.stored_driver);
    products::tagProductsEx product{};
    (void)products::SetField(product.szExePath, u"C:\\P\\KX.EXE");
    (void)products::SetField(product.szServerLongPath, u"C:\\P");
    (void)products::SetField(product.szSqlServer, u"SRV01\\SQLEXPRESS");
    (void)products::SetField(product.szDisplayName, u"会計XJ");
    (void)products::SetField(product.szVersion, u"5.01");
    EXPECT_EQ(app::ProductLine(machine.run(), product),
              u"\t会計XJ(Ver.5.01)\tCorvel認証\tSRV01\\SQLEXPRESS\t" + c.driver_text)
        << c.library;
  }
  testing::RegisterOdbcDrivers({});
}

// What a real start writes: the report's lines, in code page 932 with CR LF.
TEST(EnvironmentReport, IsWhatAStartWritesToTheLog) {
  testing::TestApp machine(testing::RunMachineIni());
  testing::MachineBuilder builder(machine.root());
  testing::AddRunProduct(builder, {.display_name = u"会計XJ 〜 😀"});  // characters cp932 lacks
  testing::SetSnacVersion(builder, u"9.00.5000.00");
  builder.Build();
  testing::WriteSettings(machine, {{u"localhost", u"SQL Server"}, {u"SRV\"\\", u"Tab\there"}});
  testing::RegisterOdbcDrivers({u"SQL Server", u"ドライバー"});
  testing::FakeWindow window;
  app::BrevarkSteps steps;
  app::CBrevarkDlg dialog(machine.app(), window, steps);
  ASSERT_TRUE(dialog.OnInitDialog());
  const app::ReportLines lines =
      app::EnvironmentReport(machine.app().start(), machine.run(), machine.app().m_products);
  std::string expected;
  for (const std::u16string& line : lines) expected += text::ToCp932(line) + "\r\n";
  EXPECT_EQ(testing::ReadFile(machine.Host(u"C:\\ProgramData\\TARNIK\\Brevark\\Log.txt")),
            expected);
  EXPECT_EQ(lines[6], u"\t会計XJ 〜 😀(Ver.5.01.03)\tWindows認証\tlocalhost\tSQL Server");
  // Wine's table gives two question marks for the emoji's two UTF-16 units.
  const std::string emoji = testing::CurrentSystem() == testing::System::kWine ? "??" : "?";
  EXPECT_NE(expected.find("\t\x89\xEF\x8C\x76XJ ? " + emoji + "(Ver.5.01.03)"), std::string::npos);
  EXPECT_EQ(lines[9], u"\tSQL Server");
  EXPECT_EQ(lines[10], u"\tドライバー");
  EXPECT_EQ(lines[13], u"\tlocalhost\t\tSQL Server\t");
  EXPECT_EQ(lines[14], u"\tSRV\"\\\t\tTab\there\t");
  EXPECT_EQ(lines[17], u"\t9.00.5000.00");
  testing::RegisterOdbcDrivers({});
}

}  // namespace
}  // namespace brevark::log
