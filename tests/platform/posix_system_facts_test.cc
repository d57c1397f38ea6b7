/*
 * Checks where the machine's facts come from: first with a machine.ini that states them, then with
 * no machine folder at all, where the host and built-in defaults fill in.
 */
#include "platform/posix/posix_system_facts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"
#include "text/codepage.h"

namespace brevark::platform::posix {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(PosixSystemFacts, MachineIniStatesTheFacts) {
  TempDir dir;
  WriteFile(dir.path() / "machine.ini",
            "[System]\r\nComputerName=WS01\r\nUserName=yamada\r\nWindowsDirectory=D:\\WINNT\r\n"
            "Is64Bit=0\r\n");
  Machine machine(dir.path());
  PosixSystemFacts facts(machine);
  std::u16string name;
  // The size includes the terminator: WS01 needs 5 units, so 16 is enough and 4 is not.
  EXPECT_TRUE(facts.ComputerName(16, &name));
  EXPECT_EQ(name, u"WS01");
  EXPECT_FALSE(facts.ComputerName(4, &name));  // four characters and the terminator
  EXPECT_TRUE(facts.UserName(260, &name));
  EXPECT_EQ(name, u"yamada");
  EXPECT_EQ(facts.WindowsFolder(), u"D:\\WINNT");
  EXPECT_FALSE(facts.Is64BitWindows());
  // This is not stated in the file, so the default holds; it does not follow the Windows folder to
  // D:.
  EXPECT_EQ(facts.CommonAppDataFolder(), u"C:\\ProgramData");
}

TEST(PosixSystemFacts, TheHostStandsInForWhatIsNotStated) {
  TempDir dir;
  Machine machine(dir.path() / "no machine here");
  PosixSystemFacts facts(machine);
  // One byte is held back and the array is zeroed, so the name is terminated even if it gets cut.
  char host[256] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  std::string short_name(host);
  // Only the part before the first dot counts. Without a dot, find returns npos and the whole name
  // is kept.
  short_name = short_name.substr(0, short_name.find('.'));
  std::u16string name;
  ASSERT_EQ(facts.ComputerName(260, &name), true);
  EXPECT_EQ(text::ToUtf8(name), short_name);
  EXPECT_EQ(facts.WindowsFolder(), u"C:\\Windows");
  EXPECT_TRUE(facts.Is64BitWindows());  // the machines this runs on are 64-bit
  // The test program's own path, as a Windows path below Z:.
  const std::u16string program = facts.ProgramPath();
  // Z: stands for the host's root, so mapping the path back must lead to the running executable.
  EXPECT_EQ(program.substr(0, 3), u"Z:\\");
  EXPECT_EQ(machine.HostPath(program), std::filesystem::canonical("/proc/self/exe"));
}

}  // namespace
}  // namespace brevark::platform::posix
