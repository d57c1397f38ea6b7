#include "core/products/file_version.h"

#include <gtest/gtest.h>

#include "platform/posix/posix_platform.h"
#include "tests/fakes/fake_window.h"
#include "tests/support/pe_builder.h"
#include "tests/support/temp_dir.h"

namespace brevark::app {
namespace {

using testing::TempDir;

const std::filesystem::path kFixtures = BREVARK_FIXTURE_DIR;

class FileVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const testing::Bytes no_fixed = testing::PeImage(
        testing::ResourceSection(testing::VersionBlock(u"VS_VERSION_INFO", {}, false, {})));
    testing::WriteFile(dir_.path() / "drives/c/nofixed.exe",
                       std::string(no_fixed.begin(), no_fixed.end()));
    testing::WriteFile(dir_.path() / "drives/c/text.exe", "MZ but nothing else");
    testing::WriteFile(dir_.path() / "drives/c/app.exe",
                       testing::ReadFile(kFixtures / "app32.exe"));
  }
  TempDir dir_;
  platform::posix::Machine machine_{dir_.path()};
  platform::posix::PosixVersionResources versions_{machine_};
};

TEST_F(FileVersionTest, GivesTheFourNumbersOrTheFailedStep) {
  products::FileVersionNumbers numbers{9, 9, 9, 9};
  EXPECT_EQ(products::GetFileVersionNumbers(versions_, std::nullopt, &numbers), -1);
  EXPECT_EQ(products::GetFileVersionNumbers(versions_, u"C:\\missing.exe", &numbers), -101);
  EXPECT_EQ(products::GetFileVersionNumbers(versions_, u"C:\\text.exe", &numbers), -201);
  EXPECT_EQ(products::GetFileVersionNumbers(versions_, u"C:\\nofixed.exe", &numbers), -231);
  EXPECT_EQ(numbers.major, 9);  // untouched on failure
  EXPECT_EQ(products::GetFileVersionNumbers(versions_, u"C:\\APP.EXE", &numbers), 0);
  EXPECT_EQ(numbers.major, 5);
  EXPECT_EQ(numbers.minor, 1);
  EXPECT_EQ(numbers.build, 3);
  EXPECT_EQ(numbers.revision, 7);
}

// The program's own file answers with the build's version; other files with theirs.
TEST_F(FileVersionTest, AppendsTheProgramVersionToTheTitle) {
  struct Case {
    platform::posix::ProgramVersion version;
    std::u16string caption;
  };
  const Case cases[] = {
      {{1, 0, 1, 0}, u"Brevark (Ver.1.0.1.0)"},
      {{12, 3, 45, 6789}, u"Brevark (Ver.12.3.45.6789)"},
      {{0, 9, 0, 0}, u"Brevark"},  // major 0 leaves the caption
  };
  for (const Case& c : cases) {
    platform::posix::PosixPlatform platform(machine_, c.version);
    platform::Ports ports = platform.ports();
    testing::FakeWindow window;
    products::AppendVersionToTitle(ports, window);
    EXPECT_EQ(window.caption, c.caption);
  }
}

}  // namespace
}  // namespace brevark::app
