#include "core/odbcenv/driver_inventory.h"

#include <gtest/gtest.h>

#include "tests/support/system_under_test.h"
#include "tests/support/test_app.h"
#include "text/format.h"

namespace brevark::odbcenv {
namespace {

using S = CSQLConnectSetting;
using testing::TestApp;

// An installer whose list is as long as the test says, recording the sizes asked for.
class ListingOdbc final : public platform::Odbc {
 public:
  explicit ListingOdbc(std::u16string list) : list_(std::move(list)) {}
  bool GetInstalledDrivers(std::vector<char16_t>& buffer, std::uint16_t* length) override {
    sizes.push_back(buffer.size());
    if (fails) return false;
    const std::size_t fit = std::min(buffer.size(), list_.size());
    std::copy_n(list_.begin(), fit, buffer.begin());
    *length = static_cast<std::uint16_t>(fit);
    return true;
  }
  short AllocEnv(platform::OdbcHandle*) override { return platform::kSqlError; }
  short AllocConnect(platform::OdbcHandle, platform::OdbcHandle*) override {
    return platform::kSqlError;
  }
  short DriverConnect(platform::OdbcHandle, std::u16string_view) override {
    return platform::kSqlError;
  }
  short Error(platform::OdbcHandle, platform::OdbcHandle, platform::OdbcDiagnostic*) override {
    return platform::kSqlError;
  }
  short Disconnect(platform::OdbcHandle) override { return platform::kSqlError; }
  void FreeConnect(platform::OdbcHandle) override {}
  void FreeEnv(platform::OdbcHandle) override {}

  std::vector<std::size_t> sizes;
  bool fails = false;

 private:
  std::u16string list_;
};

// A list of exactly this many characters: names one after the other, each ended by a
// zero, the whole by an empty name.
std::u16string DriverList(std::size_t characters) {
  std::u16string list = u"SQL Server";
  list.push_back(u'\0');
  // Eleven units are used by now and two are kept for the closing zeros, so 100 characters give 87
  // x's. The arithmetic is unsigned: with fewer than 13 characters it would wrap to a huge count.
  list += std::u16string(characters - list.size() - 2, u'x');
  list.push_back(u'\0');
  list.push_back(u'\0');
  return list;
}

TEST(DriverInventory, ReadsListsOfEverySizeTheBufferRuleAllows) {
  struct Case {
    std::size_t characters;
    std::vector<std::size_t> sizes;
    bool available;
  };
  // The size starts at 2500 and doubles in 16 bits: 40000 * 2 = 80000 becomes 80000 - 65536 =
  // 14464. A list of 45000 therefore fills seven buffers and first fits at 57856. One of 57856
  // fills that buffer exactly, which counts as cut, and the sizes after it, 50176 and 34816, are
  // smaller; after ten requests there is no list.
  const Case cases[] = {
      {100, {2500}, true},
      {2600, {2500, 5000}, true},
      {45000, {2500, 5000, 10000, 20000, 40000, 14464, 28928, 57856}, true},
      {57854, {2500, 5000, 10000, 20000, 40000, 14464, 28928, 57856}, true},
      {57856, {2500, 5000, 10000, 20000, 40000, 14464, 28928, 57856, 50176, 34816}, false},
  };
  for (const Case& c : cases) {
    const std::u16string list = DriverList(c.characters);
    ListingOdbc odbc(list);
    const auto names = ReadInstalledDrivers(odbc);
    EXPECT_EQ(odbc.sizes, c.sizes) << c.characters;
    ASSERT_EQ(names.has_value(), c.available) << c.characters;
    if (names) {
      ASSERT_EQ(names->size(), 2u);
      EXPECT_EQ(names->front(), u"SQL Server");
      EXPECT_EQ(names->back().size(), c.characters - 13);
    }
    // Stands after the check of the sizes, because further requests to the same fake would be
    // added to them.
    EXPECT_EQ(IsDriverInstalled(odbc, S::ODBCDRIVER_SQLSERVER), c.available);
  }
  ListingOdbc failing(DriverList(100));
  failing.fails = true;
  std::vector<std::u16string> kept{u"kept"};
  // The result is 0 here as it is after a successful read, so the untouched list is what shows the
  // failure.
  EXPECT_EQ(GetInstalledDrivers(failing, kept), 0);
  EXPECT_EQ(kept, std::vector<std::u16string>{u"kept"});
  EXPECT_FALSE(IsDriverInstalled(failing, S::ODBCDRIVER_DEFAULT));  // no answer at all
}

TEST(DriverInventory, AsksTheRealInstallerAfreshEveryTime) {
  TestApp machine;
  // Written against name order on purpose, so that the two orders expected below differ.
  testing::RegisterOdbcDrivers({u"SQL Server", u"PostgreSQL Unicode"});
  std::vector<std::u16string> names;
  EXPECT_EQ(GetInstalledDrivers(machine.ports().odbc, names), 0);
  // Wine's registry gives a key's values in name order, Windows and unixODBC in the order
  // they were written.
  EXPECT_EQ(names, testing::CurrentSystem() == testing::System::kWine
                       ? (std::vector<std::u16string>{u"PostgreSQL Unicode", u"SQL Server"})
                       : (std::vector<std::u16string>{u"SQL Server", u"PostgreSQL Unicode"}));
  EXPECT_TRUE(IsDriverInstalled(machine.ports().odbc, S::ODBCDRIVER_DEFAULT));
  EXPECT_TRUE(IsDriverInstalled(machine.ports().odbc, S::ODBCDRIVER_SQLSERVER));
  EXPECT_FALSE(IsDriverInstalled(machine.ports().odbc, S::ODBCDRIVER_ODBC17));
  EXPECT_FALSE(IsDriverInstalled(machine.ports().odbc, S::ODBCDRIVER_UNKNOWN));
  testing::RegisterOdbcDrivers({u"SQL Server", u"odbc driver 17 for sql server", u"ドライバー"});
  // The name was registered in lower case, so names are compared without regard to case.
  EXPECT_TRUE(IsDriverInstalled(machine.ports().odbc, S::ODBCDRIVER_ODBC17));  // seen at once
  EXPECT_EQ(GetInstalledDrivers(machine.ports().odbc, names), 0);
  // The Japanese name is last both as written and in name order, so no system needs its own
  // expectation here.
  EXPECT_EQ(names.back(), u"ドライバー");
  // A list longer than the first buffer, through the real installer.
  std::vector<std::u16string> many;
  // Three padded digits make name order equal to written order, so one expectation serves all
  // systems. Each name takes 27 units and a zero, 5600 for the 200, which passes the 2500 and the
  // 5000 buffer.
  for (int i = 0; i < 200; ++i) many.push_back(text::Format(u"Long driver name number %03d", {i}));
  testing::RegisterOdbcDrivers(many);
  EXPECT_EQ(GetInstalledDrivers(machine.ports().odbc, names), 0);
  EXPECT_EQ(names, many);
  // Japanese names: 30,000 UTF-16 units, but 70,000 bytes of UTF-8 in the file.
  many.clear();
  for (int i = 0; i < 2000; ++i) many.push_back(text::Format(u"ドライバー名前テスト%04d", {i}));
  testing::RegisterOdbcDrivers(many);
  EXPECT_EQ(GetInstalledDrivers(machine.ports().odbc, names), 0);
  EXPECT_EQ(names, many);
  testing::RegisterOdbcDrivers({});
}

TEST(DriverInventory, TheDefaultDriverFollowsTheNativeClientVersion) {
  TestApp machine;
  struct Case {
    std::optional<std::u16string> version;  // nothing: no SNAC key
    int mode;
    bool odbc17;
    S::tagODBCDriver expected;
  };
  // With a version, its major number decides: 9 gives SQLNCLI, 10 and 11 both give SQLNCLI10, and
  // 8 falls back to SQLSERVER. Without the key, ODBC17 needs both mode 2 and the driver in the
  // list; if either is absent the answer is SQLSERVER.
  const Case cases[] = {
      {std::nullopt, 1, true, S::ODBCDRIVER_SQLSERVER},
      {std::nullopt, 2, true, S::ODBCDRIVER_ODBC17},
      {std::nullopt, 2, false, S::ODBCDRIVER_SQLSERVER},
      {u"9.00.5000.00", 1, false, S::ODBCDRIVER_SQLNCLI},
      {u"10.50.1600.1", 1, false, S::ODBCDRIVER_SQLNCLI10},
      {u"11.0.2100.60", 2, false, S::ODBCDRIVER_SQLNCLI10},
      {u"8.0.0.0", 1, true, S::ODBCDRIVER_SQLSERVER},
      {u"-1", 1, false, S::ODBCDRIVER_SQLNCLI10},  // unsigned: a negative major is large
      {u"", 1, false, S::ODBCDRIVER_SQLSERVER},
  };
  for (const Case& c : cases) {
    testing::MachineBuilder registry(machine.root());
    registry.Key(u"SOFTWARE\\Microsoft");
    if (c.version) {
      registry.Value(u"SOFTWARE\\Microsoft\\SNAC", u"\"InstalledVersion\"=\"" + *c.version + u"\"");
    }
    registry.Build();
    testing::RegisterOdbcDrivers(c.odbc17 ? testing::AllTestDrivers()
                                          : std::vector<std::u16string>{u"SQL Server"});
    EXPECT_EQ(GetDefaultDriverKind(machine.ports(), c.mode), c.expected)
        << (c.version ? std::string(c.version->begin(), c.version->end()) : "no key");
  }
  testing::RegisterOdbcDrivers({});
}

TEST(DriverInventory, KindsAndPipeNamesFromTheSettingsTexts) {
  TestApp machine;
  const auto with_driver = [](std::u16string_view driver) {
    S s;
    (void)s.SetDriver(driver);
    return s;
  };
  EXPECT_EQ(DriverKindOf(with_driver(u"")), S::ODBCDRIVER_DEFAULT);
  EXPECT_EQ(DriverKindOf(with_driver(u"odbc driver 17 for sql server")), S::ODBCDRIVER_ODBC17);
  EXPECT_EQ(DriverKindOf(with_driver(u"SQL SERVER")), S::ODBCDRIVER_SQLSERVER);
  EXPECT_EQ(DriverKindOf(with_driver(u"SQL Native Client")), S::ODBCDRIVER_SQLNCLI);
  EXPECT_EQ(DriverKindOf(with_driver(u"SQL Server Native Client 11.0")), S::ODBCDRIVER_SQLNCLI11);
  EXPECT_EQ(DriverKindOf(with_driver(u"ODBC Driver 18 for SQL Server")), S::ODBCDRIVER_UNKNOWN);
  const auto with_protocol = [](std::u16string_view protocol) {
    S s;
    (void)s.SetProtocol(protocol);
    return s;
  };
  EXPECT_EQ(ProtocolKindOf(with_protocol(u"TCP")), S::PROTOCOL_TCP);
  EXPECT_EQ(ProtocolKindOf(with_protocol(u"tcpip")), S::PROTOCOL_UNKNOWN);
  EXPECT_EQ(ProtocolKindOf(with_protocol(u"")), S::PROTOCOL_DEFAULT);
  EXPECT_EQ(ProtocolKindOf(with_protocol(u"Np")), S::PROTOCOL_NP);
  EXPECT_EQ(ProtocolKindOf(with_protocol(u"lpc")), S::PROTOCOL_LPC);
  EXPECT_EQ(GetPipeName(S(u"(LOCAL)", u"SQLEXPRESS")),
            u"\\\\.\\pipe\\MSSQL$SQLEXPRESS\\sql\\query");
  EXPECT_EQ(GetPipeName(S(u"SRV01", u"")), u"\\\\SRV01\\pipe\\sql\\query");
  EXPECT_EQ(GetPipeName(S()), u"");
}

}  // namespace
}  // namespace brevark::odbcenv
