/*
 * Checks the value type for one stored connection setting, the names of drivers and protocols, and
 * the list of names that mean this PC. The setters trim what they are given and report refused
 * input with negative codes, keeping the former value. The local names are matched against a
 * setting's server without regard to case.
 */
#include "core/settings/connect_setting.h"

#include <gtest/gtest.h>

#include "core/settings/local_servers.h"
#include "tests/fakes/fake_system_facts.h"
#include "tests/support/test_app.h"

namespace brevark::settings {
namespace {

using S = CSQLConnectSetting;

// No name and an empty name are different answers: an unknown kind, or a number outside the range,
// has no name at all, while the default kind has the empty one.
TEST(DriverName, NamesKindsOneToEight) {
  EXPECT_EQ(DriverName(S::ODBCDRIVER_UNKNOWN), std::nullopt);
  EXPECT_EQ(DriverName(9), std::nullopt);
  EXPECT_EQ(DriverName(-1), std::nullopt);
  EXPECT_EQ(DriverName(S::ODBCDRIVER_DEFAULT), u"");
  EXPECT_EQ(DriverName(S::ODBCDRIVER_SQLSERVER), u"SQL Server");
  EXPECT_EQ(DriverName(S::ODBCDRIVER_SQLNCLI), u"SQL Native Client");
  EXPECT_EQ(DriverName(S::ODBCDRIVER_SQLNCLI10), u"SQL Server Native Client 10.0");
  EXPECT_EQ(DriverName(S::ODBCDRIVER_SQLNCLI11), u"SQL Server Native Client 11.0");
  EXPECT_EQ(DriverName(S::ODBCDRIVER_ODBC11), u"ODBC Driver 11 for SQL Server");
  EXPECT_EQ(DriverName(S::ODBCDRIVER_ODBC13), u"ODBC Driver 13 for SQL Server");
  EXPECT_EQ(DriverName(S::ODBCDRIVER_ODBC17), u"ODBC Driver 17 for SQL Server");
  EXPECT_EQ(ProtocolName(S::PROTOCOL_UNKNOWN), std::nullopt);
  EXPECT_EQ(ProtocolName(S::PROTOCOL_DEFAULT), u"");
  EXPECT_EQ(ProtocolName(S::PROTOCOL_NP), u"np");
  EXPECT_EQ(ProtocolName(S::PROTOCOL_TCP), u"tcp");
  EXPECT_EQ(ProtocolName(S::PROTOCOL_LPC), u"lpc");
  EXPECT_EQ(ProtocolName(5), std::nullopt);
}

TEST(ConnectSetting, SettersTrimAndRefuseAsTheyShould) {
  testing::TestApp machine;
  S s;
  EXPECT_EQ(s.SetServer(u"  (LOCAL) "), 0);
  EXPECT_EQ(s.server(), u"(LOCAL)");
  EXPECT_TRUE(s.IsLocalServer(machine.run().local_server_names()));
  // A blank server gives -2 and a missing one -1; neither touches the server stored before.
  EXPECT_EQ(s.SetServer(u"   "), -2);
  EXPECT_EQ(s.SetServer(std::nullopt), -1);
  EXPECT_EQ(s.server(), u"(LOCAL)");
  // The unknown kind is not refused here: the call succeeds and leaves the driver empty.
  EXPECT_EQ(s.SetDriverKind(S::ODBCDRIVER_UNKNOWN), 0);
  EXPECT_EQ(s.driver(), u"");
  (void)s.SetDriver(u" Some Future Driver ");
  EXPECT_EQ(s.driver(), u"Some Future Driver");  // a name no kind has is kept
  (void)s.SetDriverKind(static_cast<S::tagODBCDriver>(9));
  EXPECT_EQ(s.driver(), u"");
  (void)s.SetProtocol(u"tcp");
  EXPECT_EQ(s.ClearProtocol(), 0);
  EXPECT_EQ(s.protocol(), u"");

  S all;
  // A refused server does not stop SetAll: instance and driver are stored all the same. The result
  // is that of SetServer less 100, so -1 becomes -101 and a blank server's -2 becomes -102.
  EXPECT_EQ(all.SetAll(std::nullopt, u"X", u"D", u"np"), -101);
  EXPECT_EQ(all.instance(), u"X");
  EXPECT_EQ(all.driver(), u"D");
  EXPECT_EQ(S().SetAll(u" ", std::nullopt, std::nullopt, std::nullopt), -102);
  EXPECT_EQ(S().SetAll(u"SRV", std::nullopt, std::nullopt, std::nullopt), 0);
  const S constructed(u" SRV01 ", u" INST ");
  // The key joins the trimmed parts with a backslash; with an empty instance the backslash is left
  // out too.
  EXPECT_EQ(constructed.GetKey(), u"SRV01\\INST");
  EXPECT_EQ(S(u"SRV01", u"").GetKey(), u"SRV01");
  EXPECT_EQ(S(std::nullopt, u"I").server(), u"");
}

TEST(ConnectSetting, SplitsServerAndInstanceAtTheLastBackslash) {
  testing::TestApp machine;
  struct Case {
    OptionalText text;
    int result;
    std::u16string server, instance;
  };
  const Case cases[] = {
      {u"SRV01\\INST", 0, u"SRV01", u"INST"}, {u"SRV01", 0, u"SRV01", u""},
      {u"A\\B\\C", 0, u"A\\B", u"C"},         {u"SRV01\\", 0, u"SRV01", u""},
      {u"\\INST", -2, u"OLD", u"OLDI"},       {u"", -2, u"OLD", u"OLDI"},
      {u"   ", -2, u"OLD", u"OLDI"},          {std::nullopt, -1, u"OLD", u"OLDI"},
  };
  for (const Case& c : cases) {
    // Starting from filled values makes visible whether a refused text left both parts as they
    // were.
    S s(u"OLD", u"OLDI");
    EXPECT_EQ(s.SetServerInstance(c.text), c.result);
    EXPECT_EQ(s.server(), c.server);
    EXPECT_EQ(s.instance(), c.instance);
  }
}

TEST(LocalServerNames, AreLocalComputerDotAndLocalhostInOrder) {
  testing::FakeSystemFacts facts;
  EXPECT_EQ(BuildLocalServerNames(facts),
            (std::vector<std::u16string>{u"(local)", u"PC01", u".", u"localhost"}));
  // A computer name that is missing, empty or too long only drops its own entry; the three fixed
  // names stay in order.
  facts.computer_name.reset();
  EXPECT_EQ(BuildLocalServerNames(facts),
            (std::vector<std::u16string>{u"(local)", u".", u"localhost"}));
  facts.computer_name = u"";
  EXPECT_EQ(BuildLocalServerNames(facts).size(), 3u);
  facts.computer_name = std::u16string(16, u'N');  // no room for its terminator in 16
  EXPECT_EQ(BuildLocalServerNames(facts).size(), 3u);

  testing::TestApp machine;
  const std::vector<std::u16string>& names = machine.run().local_server_names();
  EXPECT_EQ(names, (std::vector<std::u16string>{u"(local)", u"PC01", u".", u"localhost"}));
  EXPECT_TRUE(S(u"pc01", u"").IsLocalServer(names));
  EXPECT_TRUE(S(u"LOCALHOST", u"").IsLocalServer(names));
  EXPECT_FALSE(S(u"PC02", u"").IsLocalServer(names));
  // A setting without a server is not taken for a local one.
  EXPECT_FALSE(S().IsLocalServer(names));
}

}  // namespace
}  // namespace brevark::settings
