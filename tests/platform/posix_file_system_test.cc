/*
 * Runs folder creation, attribute queries, access list detection and access grants against a real
 * temporary directory and checks the outcome through the host's own file and ACL calls. A Windows
 * path such as C:\ProgramData stands for drives/c/ProgramData below the temporary root, so a test
 * writes on one side and asks on the other. The grant test needs a temporary directory on a file
 * system that stores POSIX access lists.
 */
#include "platform/posix/posix_file_system.h"

#include <acl/libacl.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>

#include "platform/windows_errors.h"
#include "tests/support/acl_text.h"
#include "tests/support/temp_dir.h"

namespace brevark::platform::posix {
namespace {

using testing::AclText;
using testing::TempDir;
using testing::WriteFile;

class PosixFileSystemTest : public ::testing::Test {
 protected:
  // Declaration order matters: machine_ is built from dir_.path() and files_ from machine_, and
  // members are initialised in the order they are declared.
  TempDir dir_;
  Machine machine_{dir_.path()};
  PosixFileSystem files_{machine_, u'C'};
};

TEST_F(PosixFileSystemTest, ChecksFilesAndMakesFolders) {
  std::uint32_t error = 99;
  EXPECT_TRUE(files_.CreateFolder(u"C:\\ProgramData", &error));  // on an empty machine
  WriteFile(dir_.path() / "drives/c/ProgramData/TARNIK", "a file, not a folder");
  EXPECT_TRUE(files_.Exists(u"C:\\programdata\\tarnik"));
  EXPECT_FALSE(files_.Exists(u"C:\\ProgramData\\Nothing"));
  EXPECT_EQ(files_.GetAttributes(u"C:\\ProgramData"), kFileAttributeDirectory);
  // Only the directory bit is compared, so a plain file may carry other attribute bits.
  EXPECT_EQ(files_.GetAttributes(u"C:\\ProgramData\\TARNIK") & kFileAttributeDirectory, 0u);
  EXPECT_EQ(files_.GetAttributes(u"C:\\ProgramData\\Nothing"), kInvalidFileAttributes);

  EXPECT_TRUE(files_.CreateFolder(u"C:\\ProgramData\\Brevark", &error));
  EXPECT_EQ(error, kErrorSuccess);
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "drives/c/ProgramData/Brevark"));
  EXPECT_FALSE(files_.CreateFolder(u"C:\\ProgramData\\Brevark", &error));
  EXPECT_EQ(error, kErrorAlreadyExists);
  // C:\No does not exist and is not made on the way: CreateFolder makes the last component only.
  EXPECT_FALSE(files_.CreateFolder(u"C:\\No\\Parent", &error));
  EXPECT_EQ(error, kErrorPathNotFound);
  // Another drive than the system drive is not there until the machine has it.
  EXPECT_FALSE(files_.CreateFolder(u"D:\\Data", &error));
  EXPECT_EQ(error, kErrorPathNotFound);
}

TEST_F(PosixFileSystemTest, GrantsEveryUserFullInheritedControlKeepingWhatWasThere) {
  const auto folder = dir_.path() / "drives/c/ProgramData/TARNIK/Brevark";
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0750);
  // An existing named entry must survive, widened but not removed.
  acl_t named = acl_from_text("user::rwx,user:daemon:r--,group::r-x,mask::r-x,other::---");
  // The mask r-x caps named users and the group, so widening daemon's entry alone would still
  // leave it without write access.
  ASSERT_NE(named, nullptr);
  ASSERT_EQ(acl_set_file(folder.c_str(), ACL_TYPE_ACCESS, named), 0);
  acl_free(named);
  // Without stored access lists the comparisons below would have nothing to read, so the test
  // stops here.
  ASSERT_EQ(files_.GetVolumeAccessLists(u"C:\\"), VolumeAccessLists::kPersistent);

  const AccessGrantResult result =
      files_.GrantEveryoneFullControl(u"C:\\ProgramData\\TARNIK\\Brevark");
  ASSERT_EQ(result.code, 0) << result.error;
  EXPECT_EQ(AclText(folder, ACL_TYPE_ACCESS),
            "user::rwx\nuser:daemon:rwx\ngroup::rwx\nmask::rwx\nother::rwx");
  // The access list governs the folder itself, while the default list is what new entries inherit;
  // the grant has to set both.
  EXPECT_EQ(AclText(folder, ACL_TYPE_DEFAULT),
            "user::rwx\nuser:daemon:rwx\ngroup::rwx\nmask::rwx\nother::rwx");

  // What is made inside inherits it; a second grant changes nothing.
  std::filesystem::create_directory(folder / "inner");
  EXPECT_NE(AclText(folder / "inner", ACL_TYPE_ACCESS).find("other::rwx"), std::string::npos);
  ASSERT_EQ(files_.GrantEveryoneFullControl(u"C:\\ProgramData\\TARNIK\\Brevark").code, 0);
  EXPECT_EQ(AclText(folder, ACL_TYPE_ACCESS),
            "user::rwx\nuser:daemon:rwx\ngroup::rwx\nmask::rwx\nother::rwx");
}

TEST_F(PosixFileSystemTest, ReportsTheFailingStep) {
  const AccessGrantResult missing = files_.GrantEveryoneFullControl(u"C:\\Missing");
  EXPECT_EQ(missing.code, -211);
  EXPECT_EQ(missing.error, kErrorPathNotFound);
  EXPECT_EQ(files_.GetVolumeAccessLists(u"Q:\\"), VolumeAccessLists::kUnknown);
}

TEST(PosixFileSystemVolumes, AFileSystemWithoutAccessListsSaysSo) {
  // /proc keeps no POSIX access lists.
  Machine host("/");
  PosixFileSystem files(host, u'C');
  EXPECT_EQ(files.GetVolumeAccessLists(u"Z:\\proc\\self"), VolumeAccessLists::kNone);
}

}  // namespace
}  // namespace brevark::platform::posix
