#include "core/products/server_location.h"

#include <gtest/gtest.h>

#include "core/products/fixed_text.h"
#include "platform/posix/posix_platform.h"
#include "tests/support/machine_builder.h"
#include "tests/support/temp_dir.h"
#include "text/codepage.h"

namespace brevark::products {
namespace {

using testing::TempDir;
using testing::Utf16LeBytes;

std::string MSetup(std::u16string_view long_path_escaped, std::u16string_view server, bool utf16) {
  const std::u16string text =
      u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\TARNIK\\KX]\r\n"
      u"\"ServerLongPath\"=\"" +
      std::u16string(long_path_escaped) + u"\"\r\n\"ServerName\"=\"" + std::u16string(server) +
      u"\"\r\n";
  return utf16 ? Utf16LeBytes(text, true) : text::ToCp932(text);
}

std::string SetupIni(std::u16string_view server, std::u16string_view instance) {
  return text::ToCp932(u"[SQL]\r\nSERVER=" + std::u16string(server) + u"\r\nSqlInstanceName=" +
                       std::u16string(instance) + u"\r\n");
}

class ServerLocationTest : public ::testing::Test {
 protected:
  tagProductsEx Record(std::u16string_view install_dir, std::int32_t form) {
    tagProductsEx record{};
    (void)SetField(record.szInstallDir, install_dir);
    (void)SetField(record.szCompany, u"TARNIK");
    (void)SetField(record.szSubKey, u"KX");
    record.nForm = form;
    return record;
  }
  // Locates, and gives szSqlServer and szServerLongPath, or the reason it dropped.
  std::tuple<bool, std::u16string, std::u16string> Locate(tagProductsEx record) {
    // Built anew for each call, so only the files in dir_ carry over from one call to the next.
    // The record is a copy, and the caller's stays as it was.
    platform::posix::PosixPlatform platform(platform::posix::Machine(dir_.path()), {});
    platform::Ports ports = platform.ports();
    std::u16string reason;
    const bool kept = LocateDatabaseServer(ports, record, &reason);
    if (!kept) return {false, reason, u""};
    return {true, std::u16string(FieldText(record.szSqlServer)),
            std::u16string(FieldText(record.szServerLongPath))};
  }

  TempDir dir_;
  testing::MachineBuilder machine_{dir_.path()};
};

TEST_F(ServerLocationTest, AShareInstallationReadsTheServersOwnFolder) {
  machine_.MachineIni("[System]\r\nComputerName=WS01\r\nWindowsDirectory=C:\\Windows\r\n")
      .File(u"\\\\SRV\\Apps\\Prod\\CLIENT\\DISK1\\Setup.ini",
            text::ToCp932(u"[SQL]\r\nSERVERLONGPATH=D:\\Apps\\Prod\r\n"))
      .File(u"C:\\Apps\\Prod\\SETUP\\MSetup.reg", MSetup(u"D:\\\\Apps\\\\Prod", u"SRV01", true))
      .File(u"D:\\Apps\\Prod\\SETUP\\Setup.ini", SetupIni(u" SQLSRV ", u" INST1 "));
  EXPECT_EQ(
      Locate(Record(u"\\\\SRV\\Apps\\Prod", FORM_NETWORK)),
      std::make_tuple(true, std::u16string(u"SRV01\\INST1"), std::u16string(u"D:\\Apps\\Prod")));
}

TEST_F(ServerLocationTest, TheServerComesFromMSetupOrTheComputerName) {
  struct Case {
    std::int32_t form;
    std::u16string long_path_escaped, server_name, setup_server, instance;
    bool ansi;
    std::u16string sql_server, long_path;
  };
  const Case cases[] = {
      {FORM_STANDALONE, u"C:\\\\Corvel\\\\KX", u"IGNORED", u"", u"INST1", false, u"WS01\\INST1",
       u"C:\\Corvel\\KX"},
      {FORM_STANDALONE, u"C:\\\\Corvel\\\\KX", u"", u"", u"", true, u"WS01", u"C:\\Corvel\\KX"},
      {FORM_NETWORK, u"C:\\\\Corvel\\\\KX", u"SRV01", u"OTHER", u"INST1", true, u"SRV01\\INST1",
       u"C:\\Corvel\\KX"},
      {FORM_NETWORK, u"C:\\\\\\\\Corvel", u"SRV01", u"", u"", false, u"SRV01", u"C:\\\\Corvel"},
      {FORM_NETWORK, u"", u"SRV01", u"", u"", false, u"SRV01", u""},  // no Setup.ini read
      {FORM_NETWORK, u"", u"", u"", u"", false, u"", u""},
      {FORM_PEER, u"C:\\\\Corvel\\\\KX", u" SRV02 ", u"", u" I ", false, u" SRV02 \\I",
       u"C:\\Corvel\\KX"},  // quoted blanks stay
  };
  machine_.MachineIni("[System]\r\nComputerName=WS01\r\n");
  for (const Case& c : cases) {
    machine_.File(u"C:\\Corvel\\KX\\SETUP\\MSetup.reg",
                  MSetup(c.long_path_escaped, c.server_name, !c.ansi));
    machine_.File(u"C:\\Corvel\\KX\\SETUP\\Setup.ini", SetupIni(c.setup_server, c.instance));
    machine_.File(u"C:\\Corvel\\SETUP\\Setup.ini", SetupIni(u"", u""));
    EXPECT_EQ(Locate(Record(u"C:\\Corvel\\KX", c.form)),
              std::make_tuple(true, c.sql_server, c.long_path))
        << text::ToUtf8(c.long_path_escaped);
  }
}

TEST_F(ServerLocationTest, ALongPathOnAShareTakesItsClientSetupIni) {
  machine_
      .File(u"C:\\Corvel\\KX\\SETUP\\MSetup.reg", MSetup(u"\\\\\\\\NAS\\\\Corvel", u"SRV01", true))
      .File(u"\\\\NAS\\Corvel\\CLIENT\\DISK1\\Setup.ini", SetupIni(u"", u"SHARED"));
  EXPECT_EQ(
      Locate(Record(u"C:\\Corvel\\KX", FORM_NETWORK)),
      std::make_tuple(true, std::u16string(u"SRV01\\SHARED"), std::u16string(u"\\\\NAS\\Corvel")));
}

TEST_F(ServerLocationTest, DropsWhatCannotBeLocated) {
  // No SERVERLONGPATH on the share.
  machine_.File(u"\\\\SRV\\Apps\\Prod\\CLIENT\\DISK1\\Setup.ini", SetupIni(u"", u""));
  EXPECT_FALSE(std::get<0>(Locate(Record(u"\\\\SRV\\Apps\\Prod", FORM_NETWORK))));
  // No MSetup.reg.
  EXPECT_FALSE(std::get<0>(Locate(Record(u"C:\\Nothing", FORM_NETWORK))));
  // A long path without its Setup.ini.
  machine_.File(u"C:\\Corvel\\KX\\SETUP\\MSetup.reg", MSetup(u"E:\\\\Gone", u"SRV01", true));
  EXPECT_FALSE(std::get<0>(Locate(Record(u"C:\\Corvel\\KX", FORM_NETWORK))));
  // Server and instance over 100 characters, from MSetup.reg or from Setup.ini.
  machine_.File(u"C:\\Corvel\\KX\\SETUP\\MSetup.reg",
                MSetup(u"C:\\\\Corvel\\\\KX", std::u16string(95, u'S'), true));
  machine_.File(u"C:\\Corvel\\KX\\SETUP\\Setup.ini", SetupIni(u"", u"INST1"));
  EXPECT_FALSE(std::get<0>(Locate(Record(u"C:\\Corvel\\KX", FORM_NETWORK))));
  machine_.File(u"C:\\Corvel\\KX\\SETUP\\MSetup.reg",
                MSetup(u"C:\\\\Corvel\\\\KX", u"SRV01", true));
  machine_.File(u"C:\\Corvel\\KX\\SETUP\\Setup.ini", SetupIni(std::u16string(95, u'V'), u"INST1"));
  EXPECT_FALSE(std::get<0>(Locate(Record(u"C:\\Corvel\\KX", FORM_NETWORK))));
  machine_.File(u"C:\\Corvel\\KX\\SETUP\\Setup.ini", SetupIni(std::u16string(94, u'V'), u"INST1"));
  EXPECT_TRUE(std::get<0>(Locate(Record(u"C:\\Corvel\\KX", FORM_NETWORK))));  // exactly 100
}

// Pairs are taken from the left, each giving one backslash, and a lone one at the end stays: three
// become two, just as four do.
TEST(UnescapeBackslashes, UndoesTheExportsEscaping) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"D:\\\\Apps\\\\Prod", u"D:\\Apps\\Prod"},
      {u"\\\\\\\\", u"\\\\"},
      {u"\\\\\\", u"\\\\"},
      {u"plain", u"plain"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(UnescapeBackslashes(in), out);
}

}  // namespace
}  // namespace brevark::products
