// The folders the guarded open keeps and walks from: a kept folder is used only while its
// path still leads to it, a grant forgets what was proved below it, and the kernel's
// link-free open refuses what the name-by-name walk refuses.
#include "platform/posix/proved_folders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/file_io.h"
#include "platform/posix/machine.h"
#include "platform/posix/open_without_links.h"
#include "platform/posix/posix_file_system.h"
#include "tests/support/temp_dir.h"

namespace brevark::platform::posix {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

Descriptor OpenFolder(const fs::path& path, struct stat* info) {
  Descriptor fd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  EXPECT_TRUE(fd.valid()) << path;
  EXPECT_EQ(::fstat(fd.get(), info), 0);
  return fd;
}

std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST(ProvedFoldersTest, AKeptFolderServesOnlyWhileItsPathLeadsToIt) {
  TempDir dir;
  const fs::path kept = dir.path() / "kept";
  fs::create_directory(kept);
  ProvedFolders folders;
  struct stat info {};
  const int fd = folders.Keep(kept.string(), OpenFolder(kept, &info), info);
  const auto found = folders.Find(kept.string());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->fd, fd);
  EXPECT_FALSE(found->shared);

  // Its own rights are looked at afresh.
  ::chmod(kept.c_str(), 0777);
  ASSERT_TRUE(folders.Find(kept.string()));
  EXPECT_TRUE(folders.Find(kept.string())->shared);

  // Moved away and another folder, or a link to it, in its place: forgotten.
  fs::rename(kept, dir.path() / "moved");
  fs::create_directory(kept);
  EXPECT_FALSE(folders.Find(kept.string()));
  (void)folders.Keep(kept.string(), OpenFolder(kept, &info), info);
  fs::remove(kept);
  fs::create_directory_symlink(dir.path() / "moved", kept);
  EXPECT_FALSE(folders.Find(kept.string()));
  fs::remove(kept);
  EXPECT_FALSE(folders.Find(kept.string()));
}

TEST(ProvedFoldersTest, KeepsAFewDozenAndClosesTheLeastRecentlyUsed) {
  TempDir dir;
  ProvedFolders folders;
  const std::size_t before = OpenDescriptors();
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < ProvedFolders::kCapacity + 20; ++i) {
    paths.push_back((dir.path() / ("f" + std::to_string(i))).string());
    fs::create_directory(paths.back());
    struct stat info {};
    (void)folders.Keep(paths.back(), OpenFolder(paths.back(), &info), info);
    if (i == 0) continue;
    ASSERT_TRUE(folders.Find(paths.front()));  // used all along, so never the oldest
  }
  EXPECT_EQ(OpenDescriptors() - before, ProvedFolders::kCapacity);
  EXPECT_TRUE(folders.Find(paths.front()));
  EXPECT_TRUE(folders.Find(paths.back()));
  EXPECT_FALSE(folders.Find(paths[1]));
  folders.ForgetAll();
  EXPECT_EQ(OpenDescriptors(), before);
}

// The kernel's open and the walk name by name, on the same planted links.
TEST(OpenWithoutLinksTest, RefusesWhatTheNameByNameWalkRefuses) {
  TempDir dir;
  WriteFile(dir.path() / "real" / "inner" / "file.ini", "[A]\r\n");
  fs::create_directory_symlink(dir.path() / "real", dir.path() / "linked");
  fs::create_symlink(dir.path() / "real" / "inner" / "file.ini",
                     dir.path() / "real" / "inner" / "link.ini");
  fs::create_symlink(dir.path() / "nowhere", dir.path() / "real" / "dangling.ini");
  const Descriptor base(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(base.valid());
  struct Case {
    std::vector<std::string> names;
    int error;  // 0: opens
  };
  const Case cases[] = {
      {{"real", "inner", "file.ini"}, 0},     {{"linked", "inner", "file.ini"}, ELOOP},
      {{"real", "inner", "link.ini"}, ELOOP}, {{"real", "dangling.ini"}, ELOOP},
      {{"real", "missing.ini"}, ENOENT},
  };
  for (const Case& c : cases) {
    for (const auto open : {&OpenWithoutLinks, &OpenNameByName}) {
      errno = 0;
      const Descriptor fd(open(base.get(), c.names, O_RDONLY | O_CLOEXEC, 0));
      EXPECT_EQ(fd.valid() ? 0 : errno, c.error)
          << c.names.back() << (open == &OpenNameByName ? " by name" : "");
    }
  }
  // A folder asked as a path only, as the walk asks for the folders on the way.
  const Descriptor folder(OpenWithoutLinks(base.get(), std::vector<std::string>{"real", "inner"},
                                           O_PATH | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC, 0));
  EXPECT_TRUE(folder.valid()) << errno;
}

// A folder below a home folder: a way nobody else may write, so the folders on it are kept.
class PrivateFolder {
 public:
  PrivateFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return;
    for (fs::path way = fs::path(home);; way = way.parent_path()) {
      struct stat info {};
      if (::stat(way.c_str(), &info) != 0 || OthersMayWrite(info)) return;
      if (way == way.parent_path()) break;
    }
    std::string pattern = (fs::path(home) / ".brevark-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  ~PrivateFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(GuardedOpenTest, AGrantForgetsTheFoldersProvedBelowIt) {
  PrivateFolder home;
  if (home.path().empty()) GTEST_SKIP() << "needs a home folder that nobody else may write";
  const Machine machine(home.path());
  PosixFileSystem files(machine, u'C');
  const fs::path granted = machine.HostPath(u"C:\\Shared");
  WriteFile(granted / "sub" / "deep" / "file.ini", "[Mine]\r\n");
  ASSERT_TRUE(ReadWholeFile(granted / "sub" / "deep" / "file.ini"));  // proves the way

  ASSERT_EQ(files.GrantEveryoneFullControl(u"C:\\Shared").code, 0);
  // Now anybody may swap what lies in the folder for a link, even one to the folder that
  // was proved there.
  fs::rename(granted / "sub", granted / "old");
  fs::create_directory_symlink(granted / "old", granted / "sub");
  errno = 0;
  EXPECT_FALSE(ReadWholeFile(granted / "sub" / "deep" / "file.ini"));
  EXPECT_EQ(errno, ELOOP);
  // Through the folder itself, still a real one, the file is read.
  EXPECT_EQ(ReadWholeFile(granted / "old" / "deep" / "file.ini"), "[Mine]\r\n");
}

TEST(GuardedOpenTest, AFolderReplacedAfterItWasProvedIsWalkedAgain) {
  PrivateFolder home;
  if (home.path().empty()) GTEST_SKIP() << "needs a home folder that nobody else may write";
  const fs::path folder = home.path() / "drives" / "c" / "Corvel" / "P1";
  WriteFile(folder / "BIN" / "SUBKEY.INI", "[REG]\r\nSUBKEY=old\r\n");
  ASSERT_EQ(ReadWholeFile(folder / "BIN" / "SUBKEY.INI"), "[REG]\r\nSUBKEY=old\r\n");
  fs::remove_all(folder);
  WriteFile(folder / "BIN" / "SUBKEY.INI", "[REG]\r\nSUBKEY=new\r\n");
  EXPECT_EQ(ReadWholeFile(folder / "BIN" / "SUBKEY.INI"), "[REG]\r\nSUBKEY=new\r\n");
  // Made writable for everybody by someone else: what lies below is no longer followed.
  ::chmod(folder.c_str(), 0777);
  fs::rename(folder / "BIN", folder / "OLD");
  fs::create_directory_symlink(folder / "OLD", folder / "BIN");
  errno = 0;
  EXPECT_FALSE(ReadWholeFile(folder / "BIN" / "SUBKEY.INI"));
  EXPECT_EQ(errno, ELOOP);
}

}  // namespace
}  // namespace brevark::platform::posix
