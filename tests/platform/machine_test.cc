/*
 * Checks how Windows paths are parsed, mapped to host paths under a machine's root folder, and
 * mapped back. The parser is tried alone on a table of inputs. The fixture then puts a machine on
 * a temporary folder, where drives/c holds drive C:, shares/SRV/Apps holds a network share and Z:
 * leads to the host's own root. The last test takes the root from environment variables, which it
 * changes for the whole process and unsets again.
 */
#include "platform/posix/machine.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/posix/windows_path.h"
#include "tests/support/temp_dir.h"

namespace brevark::platform::posix {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(WindowsPath, ParsesAndNormalisesLikeWindows) {
  // An expected nullopt means the path is refused. In the case that climbs above the drive, the
  // first ".." removes a and the other two find nothing to remove, which leaves C:\b. The last
  // input is given its length of 6, because without it the string would end at the NUL and read as
  // the valid C:\a.
  const std::pair<std::u16string, std::optional<std::u16string>> cases[] = {
      {u"C:\\ProgramData\\TARNIK", u"C:\\ProgramData\\TARNIK"},
      {u"c:/ProgramData/", u"C:\\ProgramData"},
      {u"D:\\Tool\\\\ODBC\\ODBC17\\x64\\msodbcsql.msi",
       u"D:\\Tool\\ODBC\\ODBC17\\x64\\msodbcsql.msi"},
      {u"C:", u"C:\\"},
      {u"C:\\a\\..\\..\\..\\b", u"C:\\b"},  // never above the drive
      {u"C:\\a\\.\\b.\\c ", u"C:\\a\\b\\c"},
      {u"\\\\SRV\\share\\dir\\..\\x", u"\\\\SRV\\share\\x"},
      {u"\\\\SRV\\share\\..\\..", u"\\\\SRV\\share\\"},
      {u"\\\\SRV", std::nullopt},
      {u"\\\\SRV\\..\\x", std::nullopt},
      {u"relative\\path", std::nullopt},
      {u"\\rooted", std::nullopt},
      {u"", std::nullopt},
      {std::u16string(u"C:\\a\0b", 6), std::nullopt},
  };
  for (const auto& [input, expected] : cases) {
    const auto parsed = ParseWindowsPath(input);
    ASSERT_EQ(parsed.has_value(), expected.has_value()) << std::string(input.begin(), input.end());
    if (parsed) {
      EXPECT_EQ(ToString(*parsed), *expected);
    }
  }
}

class MachineTest : public ::testing::Test {
 protected:
  // The folder must be declared before the machine: members are built in this order, and machine_
  // takes its path from dir_.
  TempDir dir_;
  Machine machine_{dir_.path()};
};

TEST_F(MachineTest, MapsDrivesSharesAndZWithoutRegardToCase) {
  WriteFile(dir_.path() / "drives/c/Program Files/Corvel/BIN/SUBKEY.INI", "x");
  WriteFile(dir_.path() / "shares/SRV/Apps/Prod/CLIENT/DISK1/Setup.ini", "y");
  const auto& root = machine_.root();
  // The expected path has the spelling found on disk, not the one asked for, since the host may
  // tell upper from lower case.
  EXPECT_EQ(machine_.HostPath(u"C:\\PROGRAM FILES\\corvel\\bin\\subkey.ini"),
            root / "drives/c/Program Files/Corvel/BIN/SUBKEY.INI");
  // The part that exists takes the disk's spelling, while New and File.txt, which do not exist,
  // keep the caller's.
  EXPECT_EQ(machine_.HostPath(u"c:\\Program Files\\Corvel\\New\\File.txt"),
            root / "drives/c/Program Files/Corvel/New/File.txt");
  EXPECT_EQ(machine_.HostPath(u"\\\\srv\\apps\\prod\\client\\disk1\\SETUP.INI"),
            root / "shares/SRV/Apps/Prod/CLIENT/DISK1/Setup.ini");
  // No drive D was made here; it still maps, to a lower-case folder name.
  EXPECT_EQ(machine_.HostPath(u"D:\\x"), root / "drives/d/x");
  EXPECT_EQ(machine_.HostPath(u"Z:\\etc\\hostname"), std::filesystem::path("/etc/hostname"));
  // The climb stops at the drive, so the result stays under drives/c and does not reach the host's
  // /etc.
  EXPECT_EQ(machine_.HostPath(u"C:\\..\\..\\etc"), root / "drives/c/etc");
  EXPECT_TRUE(machine_.HostPath(u"no\\drive").empty());
}

TEST_F(MachineTest, GivesHostFilesTheirWindowsPaths) {
  WriteFile(dir_.path() / "drives/d/Tool/brevark", "");
  WriteFile(dir_.path() / "shares/SRV/Apps/x.exe", "");
  EXPECT_EQ(machine_.WindowsPathOf(dir_.path() / "drives/d/Tool/brevark"), u"D:\\Tool\\brevark");
  EXPECT_EQ(machine_.WindowsPathOf(dir_.path() / "drives/c"), u"C:\\");
  EXPECT_EQ(machine_.WindowsPathOf(dir_.path() / "shares/SRV/Apps/x.exe"), u"\\\\SRV\\Apps\\x.exe");
  EXPECT_EQ(machine_.WindowsPathOf("/usr/bin/env"), u"Z:\\usr\\bin\\env");
  // and back
  EXPECT_EQ(machine_.HostPath(machine_.WindowsPathOf("/usr/bin/env")), "/usr/bin/env");
  EXPECT_EQ(machine_.HostPath(machine_.WindowsPathOf(dir_.path() / "drives/d/Tool/brevark")),
            machine_.root() / "drives/d/Tool/brevark");
}

TEST(MachineFromEnvironment, UsesBrevarkMachineOrAnEmptyDefault) {
  TempDir dir;
  ::setenv("BREVARK_MACHINE", dir.path().c_str(), 1);
  EXPECT_EQ(Machine::FromEnvironment().root(), std::filesystem::canonical(dir.path()));
  ::unsetenv("BREVARK_MACHINE");
  ::setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
  // canonical() fails on a path that does not exist, so it is applied to the temporary folder
  // alone and the rest is appended.
  EXPECT_EQ(Machine::FromEnvironment().root(),
            std::filesystem::canonical(dir.path()) / "data/brevark/machine");
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace brevark::platform::posix
