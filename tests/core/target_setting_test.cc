/*
 * Follows a driver choice from a product's server location to the stored settings: finding the
 * setting that belongs to a location, merging a changed one into a list, and then both together
 * with the save and the log. The first two parts work on lists in memory. The last runs against a
 * real settings file and compares the log, the file and the process's own list after each call.
 */
#include "core/settings/target_setting.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/products/fixed_text.h"
#include "core/settings/settings_file.h"
#include "tests/fakes/fake_window.h"
#include "tests/support/test_app.h"
#include "text/codepage.h"

namespace brevark::settings {
namespace {

using S = CSQLConnectSetting;
using testing::ReadFile;
using testing::TestApp;

S Setting(std::u16string_view server, std::u16string_view instance, std::u16string_view driver,
          std::u16string_view protocol = u"") {
  S s;
  (void)s.SetAll(server, instance, driver, protocol);
  return s;
}

// Puts the four fields in one text, so that a single comparison covers the whole setting. Empty
// fields still leave their bars: SRV02||C| has neither instance nor protocol.
std::u16string Row(const S& s) {
  return s.server() + u"|" + s.instance() + u"|" + s.driver() + u"|" + s.protocol();
}

TEST(FindProductSetting, MatchesKeysWithoutRegardToCase) {
  TestApp machine;
  const std::vector<S> list{Setting(u"srv01", u"inst", u"A"), Setting(u"SRV01", u"INST", u"B"),
                            Setting(u"SRV02", u"", u"C")};
  struct Case {
    OptionalText location;
    int result;
    std::u16string row;
  };
  // A found setting comes back in the list's spelling, so srv02 gives SRV02. An empty server is -2
  // even when an instance follows it, while an absent location is -1.
  const Case cases[] = {
      {u"SRV01\\INST", 0, u"srv01|inst|A|"},  // the first of two with the same key
      {u"SRV01", 0, u"SRV01|||"},             // no setting of its own: a fresh one
      {u"srv02", 0, u"SRV02||C|"},
      {u"", -2, u"untouched|||"},
      {u"\\INST", -2, u"untouched|||"},
      {std::nullopt, -1, u"untouched|||"},
  };
  for (const Case& c : cases) {
    // Starts with a value of its own, so that the failing cases show the output is left alone.
    S out(u"untouched", u"");
    EXPECT_EQ(FindProductSetting(c.location, list, out), c.result);
    EXPECT_EQ(Row(out), c.row);
  }
  S out;
  EXPECT_EQ(FindSetting(std::nullopt, u"I", list, out), -1);
}

TEST(MergeSetting, UpdatesEveryMatchOrAddsTheSettingInItsWidenedForm) {
  TestApp machine;
  std::vector<S> list{Setting(u"SRV01", u"INST", u"A", u"tcp"), Setting(u"srv01", u"inst", u"B"),
                      Setting(u"SRV02", u"", u"C")};
  // The first two entries differ only in case, so both take the new driver and protocol, and each
  // keeps its own spelling of server and instance.
  EXPECT_EQ(MergeSetting(list, Setting(u"Srv01", u"Inst", u"NEW", u"np"),
                         machine.run().local_server_names()),
            0);
  EXPECT_EQ(Row(list[0]), u"SRV01|INST|NEW|np");
  EXPECT_EQ(Row(list[1]), u"srv01|inst|NEW|np");
  EXPECT_EQ(Row(list[2]), u"SRV02||C|");
  // No entry has this instance, so the one local setting is added under all four local names: 3
  // entries become 7.
  EXPECT_EQ(MergeSetting(list, Setting(u".", u"LOCALI", u"D"), machine.run().local_server_names()),
            0);
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(Row(list[3]), u"(local)|LOCALI|D|");
  EXPECT_EQ(Row(list[4]), u"PC01|LOCALI|D|");
  EXPECT_EQ(Row(list[5]), u".|LOCALI|D|");
  EXPECT_EQ(Row(list[6]), u"localhost|LOCALI|D|");
  // A local setting matches every local copy with its instance, whatever their server.
  EXPECT_EQ(MergeSetting(list, Setting(u"localhost", u"locali", u"E"),
                         machine.run().local_server_names()),
            0);
  EXPECT_EQ(list.size(), 7u);
  for (std::size_t i = 3; i < 7; ++i) EXPECT_EQ(list[i].driver(), u"E");
}

// The file holds two settings, but loading widens the localhost one to its four local names, so
// the process's list starts with five.
class ApplyDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteFile(
        machine_.Host(u"C:\\ProgramData\\TARNIK\\Linkwright\\Setting.ini"),
        text::ToCp932(u"[Settings]\r\nCount=2\r\n[Setting_0]\r\nSQLServer=localhost\r\n"
                      u"SQLInstance=SQLEXPRESS\r\nDriver=SQL Server\r\n"
                      u"[Setting_1]\r\nSQLServer=SRV01\r\nSQLInstance=INST\r\n"
                      u"Driver=SQL Server\r\nProtocol=tcp\r\n"));
    ASSERT_TRUE(machine_.app().m_log.Prepare(window_));
    (void)LoadConnectSettings(machine_.ports(), machine_.run().local_server_names(),
                              machine_.app().m_settings);
  }
  std::string Log() {
    return ReadFile(machine_.Host(u"C:\\ProgramData\\TARNIK\\Brevark\\Log.txt"));
  }
  // Every field but the server location stays zeroed.
  products::tagProductsEx Product(std::u16string_view location) {
    products::tagProductsEx product{};
    (void)products::SetField(product.szSqlServer, location);
    return product;
  }
  TestApp machine_;
  testing::FakeWindow window_;
};

TEST_F(ApplyDriverTest, GivesALocalProductTheDriverAndLogsItInItsLocalForm) {
  EXPECT_EQ(ApplyDriverToProduct(machine_.run(), S::ODBCDRIVER_ODBC17, Product(u".\\SQLEXPRESS")),
            0);
  EXPECT_EQ(Log(), text::ToCp932(
                       u"\t接続設定更新[(local)\tSQLEXPRESS\tODBC Driver 17 for SQL Server\t]\r\n"
                       u"\t接続設定更新 成功\r\n"));
  // Read without widening, so the count is that of the sections in the file: the local setting
  // must still be one, not four.
  std::vector<S> stored;
  (void)LoadConnectSettingsRaw(machine_.ports(), stored);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(Row(stored[0]),
            u"(local)|SQLEXPRESS|ODBC Driver 17 for SQL Server|");  // as the log has it
  EXPECT_EQ(Row(stored[1]), u"SRV01|INST|SQL Server|tcp");
}

TEST_F(ApplyDriverTest, KeepsTheProtocolAndAddsAProductWithoutSetting) {
  // The product brings only a location and a driver. The tcp seen afterwards comes from the
  // setting found for it, and the file's upper-case spelling wins over the product's.
  EXPECT_EQ(ApplyDriverToProduct(machine_.run(), S::ODBCDRIVER_SQLNCLI10, Product(u"srv01\\inst")),
            0);
  // With no backslash in the location the instance is empty, and the new setting goes after the
  // two stored ones.
  EXPECT_EQ(ApplyDriverToProduct(machine_.run(), S::ODBCDRIVER_SQLNCLI, Product(u"NEWSRV")), 0);
  EXPECT_EQ(Log(),
            text::ToCp932(u"\t接続設定更新[SRV01\tINST\tSQL Server Native Client 10.0\ttcp]\r\n"
                          u"\t接続設定更新 成功\r\n"
                          u"\t接続設定更新[NEWSRV\t\tSQL Native Client\t]\r\n"
                          u"\t接続設定更新 成功\r\n"));
  std::vector<S> stored;
  (void)LoadConnectSettingsRaw(machine_.ports(), stored);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(Row(stored[1]), u"SRV01|INST|SQL Server Native Client 10.0|tcp");
  EXPECT_EQ(Row(stored[2]), u"NEWSRV||SQL Native Client|");
}

// The settings list afterwards is what the file holds, so nothing that reads it takes the
// unsaved driver for the product's.
TEST_F(ApplyDriverTest, AFailedSaveIsLoggedAndTheListKeepsWhatIsStored) {
  // The file can still be read, so only the write of the Driver value fails, and its code is both
  // returned and logged.
  std::filesystem::permissions(machine_.Host(u"C:\\ProgramData\\TARNIK\\Linkwright\\Setting.ini"),
                               std::filesystem::perms::owner_read);
  EXPECT_EQ(ApplyDriverToProduct(machine_.run(), S::ODBCDRIVER_ODBC17, Product(u"SRV01\\INST")),
            -3131);
  EXPECT_EQ(Log(),
            text::ToCp932(u"\t接続設定更新[SRV01\tINST\tODBC Driver 17 for SQL Server\ttcp]\r\n"
                          u"\t接続設定更新 失敗[-3131]\r\n"));
  // Loaded with the same widening as the process's list; a raw load would have two rows against
  // its five.
  std::vector<S> stored;
  (void)LoadConnectSettings(machine_.ports(), machine_.run().local_server_names(), stored);
  std::vector<std::u16string> rows, kept;
  for (const S& setting : stored) rows.push_back(Row(setting));
  for (const S& setting : machine_.app().m_settings) kept.push_back(Row(setting));
  EXPECT_EQ(kept, rows);
  // Two lists that were equally wrong, or both empty, would pass the comparison above. This makes
  // sure the old driver is really there.
  EXPECT_NE(std::find(kept.begin(), kept.end(), u"SRV01|INST|SQL Server|tcp"), kept.end());
}

}  // namespace
}  // namespace brevark::settings
