#include "tools/reg/reg_command.h"

#include <gtest/gtest.h>

namespace brevark::tools {
namespace {

using platform::RegStringWrite;

TEST(RegCommand, AcceptsTheCommandsTheProgramBuilds) {
  const auto parsed = ParseRegAddCommands(
      u"/c reg add HKLM\\SOFTWARE\\Microsoft\\SNAC /v _InstalledVersion /t REG_SZ /d \"10.0.0.0\" "
      u"/f"
      u" & reg add HKLM\\SOFTWARE\\Microsoft\\SNAC /v InstalledVersion /t REG_SZ /d \"0.0.0.0\" "
      u"/f");
  ASSERT_TRUE(std::holds_alternative<std::vector<RegStringWrite>>(parsed));
  const auto& writes = std::get<std::vector<RegStringWrite>>(parsed);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].key, u"SOFTWARE\\Microsoft\\SNAC");
  EXPECT_EQ(writes[0].name, u"_InstalledVersion");
  EXPECT_EQ(writes[0].data, u"10.0.0.0");
  EXPECT_EQ(writes[1].name, u"InstalledVersion");
  EXPECT_EQ(writes[1].data, u"0.0.0.0");

  const auto other_forms = ParseRegAddCommands(
      u"/C REG ADD \"HKEY_LOCAL_MACHINE\\SOFTWARE\\A B\" /F /d \"x & y\" /v \"Name\"");
  ASSERT_TRUE(std::holds_alternative<std::vector<RegStringWrite>>(other_forms));
  const auto& write = std::get<std::vector<RegStringWrite>>(other_forms).at(0);
  EXPECT_EQ(write.key, u"SOFTWARE\\A B");
  EXPECT_EQ(write.data, u"x & y");  // a quoted & separates nothing
}

TEST(RegCommand, RefusesEverythingElse) {
  const std::u16string refused[] = {
      u"reg add HKLM\\S /v N /t REG_SZ /d \"1\" /f",  // no /c
      u"/k reg add HKLM\\S /v N /t REG_SZ /d \"1\" /f",
      u"/c reg add HKCU\\S /v N /t REG_SZ /d \"1\" /f",  // another root
      u"/c reg add HKLM /v N /t REG_SZ /d \"1\" /f",     // the root itself
      u"/c reg add HKLM\\ /v N /t REG_SZ /d \"1\" /f",
      u"/c reg add HKLM\\\\ /v N /t REG_SZ /d \"1\" /f",
      u"/c reg add HKLM\\S\\\\T /v N /t REG_SZ /d \"1\" /f",  // an empty name inside
      u"/c reg add \"HKLM\\ \" /v N /t REG_SZ /d \"1\" /f",
      u"/c reg add HKLM\\S /v N /t REG_DWORD /d 1 /f",  // another type
      u"/c reg add HKLM\\S /v N /t REG_EXPAND_SZ /d \"1\" /f",
      u"/c reg add HKLM\\S /v N /t REG_SZ /d \"1\"",  // no /f
      u"/c reg delete HKLM\\S /v N /f",               // another command
      u"/c del C:\\x & reg add HKLM\\S /v N /t REG_SZ /d \"1\" /f",
      u"/c reg add HKLM\\S /v N /t REG_SZ /d \"1\" /f | more",     // a pipe
      u"/c reg add HKLM\\S /v N /t REG_SZ /d \"1\" /f > out.txt",  // a redirection
      u"/c reg add HKLM\\S /v N /t REG_SZ /d \"%PATH%\" /f",       // a variable
      u"/c reg add HKLM\\S /v N /t REG_SZ /d \"1\" /f && reg add HKLM\\S /v M /d 2 /f",
      u"/c reg add HKLM\\S /v N /t REG_SZ /d \"1\" /f &",
      u"/c reg add HKLM\\S /ve /t REG_SZ /d \"1\" /f",  // the default value
      u"/c reg add HKLM\\S /v N /v M /d \"1\" /f",
      u"/c reg add HKLM\\S /v N /t REG_SZ /d \"1\" /f /reg:64",
      u"/c reg add HKLM\\S /v N /d \"1\"\r\n /f",
      u"",
  };
  for (const std::u16string& parameters : refused) {
    EXPECT_TRUE(std::holds_alternative<RegCommandRefusal>(ParseRegAddCommands(parameters)))
        << std::string(parameters.begin(), parameters.end());
  }
}

}  // namespace
}  // namespace brevark::tools
