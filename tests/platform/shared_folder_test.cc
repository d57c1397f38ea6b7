// The ports in folders that every local user may write: what another user can put there
// (a link, a FIFO) and what a replacement of a shared file must keep.
#include <acl/libacl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/last_error.h"
#include "platform/posix/file_io.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_log_appender.h"
#include "platform/posix/posix_profile_files.h"
#include "platform/posix/posix_run_lock.h"
#include "platform/windows_errors.h"
#include "tests/support/acl_text.h"
#include "tests/support/hang_guard.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"

namespace brevark::platform::posix {
namespace {

namespace fs = std::filesystem;
using testing::AclText;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

constexpr std::u16string_view kLog = u"C:\\ProgramData\\TARNIK\\Brevark\\Log.txt";
constexpr std::u16string_view kSettings = u"C:\\ProgramData\\TARNIK\\Linkwright\\Setting.ini";
constexpr std::u16string_view kSettingsFolder = u"C:\\ProgramData\\TARNIK\\Linkwright";

// Replaces the whole list of the given type, so the text must name every entry. A list with a
// named user also needs a mask entry to be valid.
void SetAcl(const fs::path& path, acl_type_t type, const char* text) {
  acl_t acl = acl_from_text(text);
  ASSERT_NE(acl, nullptr);
  ASSERT_EQ(acl_set_file(path.c_str(), type, acl), 0) << path;
  acl_free(acl);
}

// A machine whose log and Linkwright folders every user may write, as the grant leaves
// them, and a root-only folder beside the machine with a secret in it.
class SharedFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The grant works on existing folders, so each is created first.
    for (const fs::path& folder : {log_folder_, settings_folder_}) {
      fs::create_directories(folder);
      ASSERT_EQ(files_.GrantEveryoneFullControl(machine_.WindowsPathOf(folder)).code, 0);
    }
    fs::create_directories(private_folder_);
    ::chmod(private_folder_.c_str(), 0700);
    // The secret is itself a valid settings file: a read through a link would yield its password,
    // and a write would change its Count, so either slip shows up in a comparison.
    WriteFile(secret_, "[Settings]\r\nCount=1\r\nPassword=root-only\r\n");
    ::chmod(secret_.c_str(), 0600);
    testing::LetEveryoneReach(log_folder_);
    testing::LetEveryoneReach(settings_folder_);
  }

  TempDir dir_;
  // The members below are initialised in this order and build on each other: the ports and host
  // paths need machine_, and secret_ needs private_folder_.
  Machine machine_{dir_.path()};
  PosixFileSystem files_{machine_, u'C'};
  PosixLogAppender log_{machine_};
  PosixProfileFiles profiles_{machine_};
  const fs::path log_folder_ = machine_.HostPath(kLog).parent_path();
  const fs::path settings_folder_ = machine_.HostPath(kSettingsFolder);
  const fs::path private_folder_ = dir_.path() / "private";
  const fs::path secret_ = private_folder_ / "secret.ini";
};

// What another user may leave where Brevark's own file should be.
enum class Planted { kLinkToSecret, kDanglingLink, kFifo };

// The caller has to clear the place first, since neither a link nor a FIFO can be made over an
// existing name. The dangling link names a file that does not exist beside the secret: an open
// that creates files and follows links would make it there, which the tests look for afterwards.
void Plant(Planted what, const fs::path& at, const fs::path& secret) {
  switch (what) {
    case Planted::kLinkToSecret:
      fs::create_symlink(secret, at);
      break;
    case Planted::kDanglingLink:
      fs::create_symlink(secret.parent_path() / "created-by-root", at);
      break;
    case Planted::kFifo:
      ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0);
      break;
  }
}

TEST_F(SharedFolderTest, TheLogIsNeverWrittenThroughALinkNorWaitsOnAFifo) {
  for (Planted what : {Planted::kLinkToSecret, Planted::kDanglingLink, Planted::kFifo}) {
    const fs::path log_file = log_folder_ / "Log.txt";
    // Removes the link or FIFO of the round before, never the link's target. In the first round
    // there is nothing to remove, which is no error.
    fs::remove(log_file);
    Plant(what, log_file, secret_);
    {
      // Opening a FIFO to write normally waits for a reader, and none ever comes here.
      const testing::HangGuard guard("the log's append to a planted link or FIFO");
      EXPECT_FALSE(log_.AppendExclusive(kLog, "report\r\n")) << static_cast<int>(what);
    }
    EXPECT_EQ(ReadFile(secret_), "[Settings]\r\nCount=1\r\nPassword=root-only\r\n");
    EXPECT_FALSE(fs::exists(private_folder_ / "created-by-root"));
  }
  // With the FIFO of the last round gone, the same path accepts the line. The refusals above were
  // thus due to what was planted and not to the path or its rights.
  fs::remove(log_folder_ / "Log.txt");
  EXPECT_TRUE(log_.AppendExclusive(kLog, "line\r\n"));
  EXPECT_EQ(ReadFile(log_folder_ / "Log.txt"), "line\r\n");
}

// The run lock is taken on a folder itself, so it leaves nothing in a folder open to every
// user that another could remove while a run holds it; a link or FIFO in the folder's place
// is never opened, and counts as a lock that cannot be had.
TEST_F(SharedFolderTest, TheRunLockIsTheFolderItselfAndNeverWhatIsPlantedThere) {
  const fs::path planted = log_folder_ / "planted";
  for (Planted what : {Planted::kLinkToSecret, Planted::kDanglingLink, Planted::kFifo}) {
    fs::remove(planted);
    Plant(what, planted, private_folder_);
    PosixRunLock lock(machine_);
    {
      const testing::HangGuard guard("the run lock on a planted link or FIFO");
      EXPECT_FALSE(lock.TryTake(u"C:\\ProgramData\\TARNIK\\Brevark\\planted"))
          << static_cast<int>(what);
    }
    EXPECT_FALSE(fs::exists(private_folder_ / "created-by-root"));
  }
  const std::u16string folder = machine_.WindowsPathOf(log_folder_.parent_path());
  const auto entries = [&] {
    return std::distance(fs::directory_iterator(log_folder_.parent_path()), {});
  };
  const auto before = entries();
  PosixRunLock first(machine_);
  ASSERT_TRUE(first.TryTake(folder));
  EXPECT_TRUE(first.TryTake(folder));  // again in the same holder
  PosixRunLock second(machine_);
  EXPECT_FALSE(second.TryTake(folder));
  // A run that has ended lets it go while its process lives on (a window left open).
  first.Release();
  EXPECT_TRUE(second.TryTake(folder));
  EXPECT_FALSE(first.TryTake(folder));
  EXPECT_EQ(entries(), before);
}

// The Backup folder's parent: only a folder where no one else may delete keeps its
// entries, or a sticky one, where each may delete only their own; and only when this user
// or root owns it (an owner may delete in it whatever its mode).
TEST_F(SharedFolderTest, AFolderKeepsItsEntriesOnlyWhereNoOneElseMayDeleteThem) {
  struct Case {
    mode_t mode;
    uid_t owner;
    bool keeps;
  };
  const uid_t other = ::geteuid() == 0 ? 65534 : ::geteuid();
  std::vector<Case> cases = {{0755, ::geteuid(), true},
                             {0775, ::geteuid(), false},
                             {0777, ::geteuid(), false},
                             {01777, ::geteuid(), true}};
  if (other != ::geteuid()) cases.push_back({0755, other, false});
  const fs::path folder = log_folder_.parent_path() / "Parent";
  for (const Case& c : cases) {
    fs::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    EXPECT_EQ(files_.KeepsEntriesFromOthers(u"C:\\ProgramData\\TARNIK\\Parent"), c.keeps)
        << std::oct << c.mode << " owner " << std::dec << c.owner;
    fs::remove(folder);
  }
  // A link to root's own folder, in a folder others may write (the machine lies in one).
  fs::create_directory_symlink(private_folder_, folder);
  EXPECT_FALSE(files_.KeepsEntriesFromOthers(u"C:\\ProgramData\\TARNIK\\Parent"));
}

TEST_F(SharedFolderTest, SettingsBehindALinkOrAFifoAreNeitherReadNorReplaced) {
  const fs::path settings = settings_folder_ / "Setting.ini";
  for (Planted what : {Planted::kLinkToSecret, Planted::kDanglingLink, Planted::kFifo}) {
    fs::remove(settings);
    Plant(what, settings, secret_);
    {
      const testing::HangGuard guard("a read and write of settings planted as a link or FIFO");
      // The default comes back as if the file were missing; root-only here would mean that the
      // link was followed.
      EXPECT_EQ(profiles_.GetString(u"Settings", u"Password", u"none", 260, kSettings), u"none");
      const ProfileEntry entry{u"Settings", u"Count", u"2"};
      EXPECT_FALSE(profiles_.WriteStrings(kSettings, {&entry, 1}).written);
      // The error is read straight after the write, before another call can set it anew.
      EXPECT_EQ(LastError(), kErrorAccessDenied);
    }
    // symlink_status looks at the name itself and does not follow it. It shows that the planted
    // entry still stands and was not swapped for a regular file.
    EXPECT_EQ(fs::symlink_status(settings).type(),
              what == Planted::kFifo ? fs::file_type::fifo : fs::file_type::symlink);
    EXPECT_EQ(ReadFile(secret_), "[Settings]\r\nCount=1\r\nPassword=root-only\r\n");
  }
}

TEST_F(SharedFolderTest, ABackupIsNotCopiedIntoALinkedFolderNorFromALinkedFile) {
  const fs::path backup = log_folder_.parent_path() / "BrevarkBackup";
  fs::create_directory_symlink(private_folder_, backup);
  // The source is an ordinary file, so the refusal below can come only from the linked folder in
  // the target's path.
  WriteFile(settings_folder_ / "Setting.ini", "[Settings]\r\nCount=0\r\n");
  EXPECT_FALSE(files_.CopyNewFile(kSettings, u"C:\\ProgramData\\TARNIK\\BrevarkBackup\\copy.ini"));
  EXPECT_FALSE(fs::exists(private_folder_ / "copy.ini"));
  std::uint32_t error = 0;
  EXPECT_FALSE(files_.CreateFolder(u"C:\\ProgramData\\TARNIK\\BrevarkBackup\\inner", &error));
  EXPECT_FALSE(fs::exists(private_folder_ / "inner"));

  // Now the other way round: a real backup folder and a linked source. Removing the link leaves
  // the private folder untouched.
  fs::remove(backup);
  fs::remove(settings_folder_ / "Setting.ini");
  fs::create_symlink(secret_, settings_folder_ / "Setting.ini");
  // Creation must succeed here, or the refused copy would prove only that the folder is missing.
  ASSERT_TRUE(files_.CreateFolder(u"C:\\ProgramData\\TARNIK\\BrevarkBackup", &error));
  EXPECT_FALSE(files_.CopyNewFile(kSettings, u"C:\\ProgramData\\TARNIK\\BrevarkBackup\\copy.ini"));
  EXPECT_FALSE(fs::exists(backup / "copy.ini"));
}

TEST_F(SharedFolderTest, AReplacementKeepsOwnerGroupModeAndAccessList) {
  if (!testing::CanBecomeOtherUser()) GTEST_SKIP() << "needs root to hand files to another user";
  const fs::path settings = settings_folder_ / "Setting.ini";
  WriteFile(settings, "[Settings]\r\nCount=0\r\n");
  testing::GiveToOtherUser(settings);
  // The list is set after the file was handed over, and it differs from what the folder passes on,
  // so a replacement that merely inherited its rights would be noticed.
  SetAcl(settings, ACL_TYPE_ACCESS, "user::rw-,user:daemon:rw-,group::r--,mask::rw-,other::r--");
  const ProfileEntry entry{u"Settings", u"Count", u"1"};
  ASSERT_TRUE(profiles_.WriteStrings(kSettings, {&entry, 1}).written);
  struct stat info {};
  ASSERT_EQ(::stat(settings.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, testing::OtherUserId());
  EXPECT_EQ(info.st_gid, testing::OtherGroupId());
  // Compared as a list because with a mask present the group bits of the mode show the mask, rw-,
  // and not the group's own r--.
  EXPECT_EQ(AclText(settings, ACL_TYPE_ACCESS),
            "user::rw-\nuser:daemon:rw-\ngroup::r--\nmask::rw-\nother::r--");
  EXPECT_EQ(ReadFile(settings), "[Settings]\r\nCount=1\r\n");
}

TEST_F(SharedFolderTest, ANewSharedFileGetsWhatTheFolderPassesOn) {
  // No settings file exists yet in this test, so the write has to create one.
  const ProfileEntry entry{u"Settings", u"Count", u"1"};
  ASSERT_TRUE(profiles_.WriteStrings(kSettings, {&entry, 1}).written);
  // The folder's inherited list gives every user read and write.
  EXPECT_NE(AclText(settings_folder_ / "Setting.ini", ACL_TYPE_ACCESS).find("other::rw-"),
            std::string::npos);
}

TEST_F(SharedFolderTest, AnotherUserMayNotReplaceAFileTheyMayNotWrite) {
  if (!testing::CanBecomeOtherUser()) GTEST_SKIP() << "needs root to become another user";
  const fs::path settings = settings_folder_ / "Setting.ini";
  // The folder lets everybody create and rename, so rights on the folder alone would allow a
  // replacement. The refusal has to come from the file's own mode.
  WriteFile(settings, "[Settings]\r\nCount=0\r\n");
  ::chmod(settings.c_str(), 0644);  // root's, read-only for everyone else
  const int refused = testing::RunAsOtherUser([this] {
    PosixProfileFiles profiles(machine_);
    const ProfileEntry entry{u"Settings", u"Count", u"9"};
    const bool written = profiles.WriteStrings(kSettings, {&entry, 1}).written;
    // The verdict travels back as a number: 0 only if the write failed and failed for lack of
    // access.
    return !written && LastError() == kErrorAccessDenied ? 0 : 1;
  });
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(ReadFile(settings), "[Settings]\r\nCount=0\r\n");

  // Granted write through the access list, the other user writes it, and it stays root's.
  SetAcl(settings, ACL_TYPE_ACCESS, "user::rw-,user:nobody:rw-,group::r--,mask::rw-,other::r--");
  const int written = testing::RunAsOtherUser([this] {
    PosixProfileFiles profiles(machine_);
    const ProfileEntry entry{u"Settings", u"Count", u"2"};
    return profiles.WriteStrings(kSettings, {&entry, 1}).written ? 0 : 1;
  });
  EXPECT_EQ(written, 0);
  EXPECT_EQ(ReadFile(settings), "[Settings]\r\nCount=2\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(settings.c_str(), &info), 0);
  // The other user did the writing, yet the owner must still be root and the entry that allowed
  // the write must still be there, or the next write would be refused.
  EXPECT_EQ(info.st_uid, 0u);
  EXPECT_NE(AclText(settings, ACL_TYPE_ACCESS).find("user:nobody:rw-"), std::string::npos);
}

TEST_F(SharedFolderTest, ALaterUserFindsTheGrantDoneAndAnUngrantedFolderStillFails) {
  if (!testing::CanBecomeOtherUser()) GTEST_SKIP() << "needs root to become another user";
  // SetUp has already granted this folder as its owner. The other user could not change its
  // rights, so success here means that an existing grant is recognised.
  const int granted = testing::RunAsOtherUser([this] {
    PosixFileSystem files(machine_, u'C');
    return files.GrantEveryoneFullControl(machine_.WindowsPathOf(log_folder_)).code == 0 ? 0 : 1;
  });
  EXPECT_EQ(granted, 0);

  const fs::path plain = log_folder_.parent_path() / "Plain";
  fs::create_directory(plain);
  ::chmod(plain.c_str(), 0755);
  const int refused = testing::RunAsOtherUser([this, &plain] {
    PosixFileSystem files(machine_, u'C');
    return -files.GrantEveryoneFullControl(machine_.WindowsPathOf(plain)).code;
  });
  // Compared with one exact number, so a failure of another kind does not pass.
  EXPECT_EQ(refused, 244);
}

TEST_F(SharedFolderTest, LeftoversOfKilledReplacementsGoOthersStay) {
  const fs::path settings = settings_folder_ / "Setting.ini";
  WriteFile(settings, "[Settings]\r\nCount=0\r\n");
  // Shaped like a leftover for this target: a dot, the file's name and a tail such as a1B2c3. The
  // next two each miss one part, the form of the tail or the name of the file, and so must stay.
  WriteFile(settings_folder_ / ".Setting.ini.a1B2c3", std::string(1000, 'x'));
  WriteFile(settings_folder_ / ".Setting.ini.keep", "not one of ours");
  WriteFile(settings_folder_ / ".Other.ini.a1B2c3", "another file's");
  // error() has to be 0 before Commit is called; Commit then takes the complete new content and
  // reports failure by a nonzero result.
  FileReplacement replacement(settings);
  ASSERT_EQ(replacement.error(), 0);
  ASSERT_EQ(replacement.Commit("[Settings]\r\nCount=1\r\n"), 0);
  EXPECT_FALSE(fs::exists(settings_folder_ / ".Setting.ini.a1B2c3"));
  EXPECT_TRUE(fs::exists(settings_folder_ / ".Setting.ini.keep"));
  EXPECT_TRUE(fs::exists(settings_folder_ / ".Other.ini.a1B2c3"));
}

}  // namespace
}  // namespace brevark::platform::posix
