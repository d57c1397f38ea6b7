// What every back end's ports must do alike, run against the machine directory on Linux
// and against the real Windows API under Wine.
#include <gtest/gtest.h>

#include "platform/common/profile_document.h"
#include "platform/last_error.h"
#include "platform/windows_errors.h"
#include "tests/contract/port_fixture.h"
#include "tests/support/temp_dir.h"
#include "text/codepage.h"

namespace brevark::testing {
namespace {

class PortContract : public ::testing::Test {
 protected:
  std::u16string In(std::u16string_view name) {
    return fixture_->Folder() + u"\\" + std::u16string(name);
  }

  // Must stay declared before ports_, whose initializer calls it; members are built in declaration
  // order and destroyed in reverse, so the fixture also outlives the ports.
  std::unique_ptr<PortFixture> fixture_ = MakePortFixture();
  platform::Ports ports_ = fixture_->ports();
};

TEST_F(PortContract, ProfileFilesReadWithTheWindowsRules) {
  const std::u16string file = In(u"Setting.ini");
  fixture_->WriteFile(file,
                      "[Settings]\r\nCount = \" 3 \"\r\nLong=" + std::string(300, 'x') + "\r\n");
  auto& profiles = ports_.profiles;
  EXPECT_EQ(profiles.GetString(u"SETTINGS", u"count", u"0", 260, file), u" 3 ");
  EXPECT_EQ(profiles.GetString(u"Settings", u"Long", u"", 260, file), std::u16string(259, u'x'));
  EXPECT_EQ(profiles.GetString(u"Settings", u"None", u"fallback", 260, file), u"fallback");
  EXPECT_EQ(profiles.GetString(u"Settings", u"Count", u"0", 260, In(u"missing.ini")), u"0");
  EXPECT_EQ(profiles.SectionNames(file), std::vector<std::u16string>{u"Settings"});
}

// A snapshot reads as GetString with an empty fallback, and stays the file as it was when
// taken; a missing file or one the reader does not take is a view of nothing, and only the
// latter was opened.
TEST_F(PortContract, AProfileSnapshotIsTheFileAsItWasWhenTaken) {
  const std::u16string file = In(u"Setting.ini");
  fixture_->WriteFile(file, "[Settings]\r\nCount = 2\r\nLong=" + std::string(300, 'x') +
                                "\r\n[Setting_0]\r\nSQLServer=(local)\r\n");
  const std::unique_ptr<platform::ProfileView> snapshot = ports_.profiles.Snapshot(file, 260);
  fixture_->WriteFile(file, "[Settings]\r\nCount=9\r\n");  // another writer, after it
  EXPECT_TRUE(snapshot->exists());
  EXPECT_EQ(snapshot->Value(u"settings", u"COUNT"), u"2");
  EXPECT_EQ(snapshot->Value(u"Settings", u"Long"), std::u16string(259, u'x'));
  EXPECT_EQ(snapshot->Value(u"Setting_0", u"SQLServer"), u"(local)");
  EXPECT_EQ(snapshot->Value(u"Settings", u"None"), u"");
  EXPECT_EQ(snapshot->SectionNames(), (std::vector<std::u16string>{u"Settings", u"Setting_0"}));
  EXPECT_EQ(ports_.profiles.Snapshot(file, 260)->Value(u"Settings", u"Count"), u"9");

  fixture_->WriteFile(file, "\xEF\xBB\xBF[Settings]\r\nCount=1\r\n");
  for (const std::u16string& none : {In(u"missing.ini"), file}) {
    const std::unique_ptr<platform::ProfileView> empty = ports_.profiles.Snapshot(none, 260);
    EXPECT_FALSE(empty->exists()) << text::ToUtf8(none);
    EXPECT_EQ(empty->opened(), none == file) << text::ToUtf8(none);
    EXPECT_EQ(empty->Value(u"Settings", u"Count"), u"") << text::ToUtf8(none);
    EXPECT_TRUE(empty->SectionNames().empty()) << text::ToUtf8(none);
  }
}

TEST_F(PortContract, ProfileFilesWriteEverythingInOneReplacementKeepingOtherLines) {
  const std::u16string file = In(u"Setting.ini");
  fixture_->WriteFile(file, "; Linkwright's own line\r\n[Settings]\r\nCount=0\r\n");
  const platform::ProfileEntry entries[] = {{u"Settings", u"Count", u"1"},
                                            {u"Setting_0", u"SQLServer", u"(local)"}};
  ASSERT_TRUE(ports_.profiles.WriteStrings(file, entries).written);
  EXPECT_EQ(
      fixture_->ReadFile(file),
      "; Linkwright's own line\r\n[Settings]\r\nCount=1\r\n[Setting_0]\r\nSQLServer=(local)\r\n");
  EXPECT_EQ(ports_.profiles.GetString(u"Setting_0", u"SQLServer", u"", 260, file), u"(local)");

  const std::u16string created = In(u"New.ini");
  ASSERT_TRUE(ports_.profiles.WriteStrings(created, {entries, 1}).written);
  EXPECT_EQ(fixture_->ReadFile(created), "[Settings]\r\nCount=1\r\n");
}

TEST_F(PortContract, AReadOnlyProfileFileIsNotWritten) {
  const std::u16string file = In(u"Setting.ini");
  fixture_->WriteFile(file, "[Settings]\r\nCount=0\r\n");
  fixture_->MakeReadOnly(file);
  const platform::ProfileEntry entry{u"Settings", u"Count", u"1"};
  EXPECT_FALSE(ports_.profiles.WriteStrings(file, {&entry, 1}).written);
  // Read straight after the refused write, before another port call can replace the last error.
  EXPECT_EQ(platform::LastError(), platform::kErrorAccessDenied);
  EXPECT_EQ(fixture_->ReadFile(file), "[Settings]\r\nCount=0\r\n");
}

// Files the reader does not take are neither read nor written: one cut inside a UTF-16
// character, one in another encoding by its mark, one above the size a profile may have.
TEST_F(PortContract, AProfileFileInAnEncodingItDoesNotTakeOrTooLargeIsNeitherReadNorWritten) {
  const std::u16string file = In(u"Setting.ini");
  std::string large = "[S]\r\nk=1\r\n";
  large.resize(platform::kMaxProfileBytes + 1, ' ');
  const std::pair<const char*, std::string> cases[] = {
      {"UTF-16LE with an odd last byte", Utf16LeBytes(u"[S]\r\nk=1\r\n", true) + "x"},
      {"UTF-8 with its mark before a comment", "\xEF\xBB\xBF; comment\r\n[S]\r\nk=1\r\n"},
      {"UTF-16BE",
       [] {
         constexpr char kBigEndian[] =
             "\xFE\xFF\0[\0S\0]\0\r\0\n\0k\0=\0"
             "1";
         return std::string(kBigEndian, sizeof kBigEndian - 1);
       }()},
      {"above 16 MB", large},
  };
  const platform::ProfileEntry entry{u"S", u"k", u"2"};
  for (const auto& [what, bytes] : cases) {
    fixture_->WriteFile(file, bytes);
    EXPECT_EQ(ports_.profiles.GetString(u"S", u"k", u"none", 260, file), u"none") << what;
    EXPECT_TRUE(ports_.profiles.SectionNames(file).empty()) << what;
    EXPECT_FALSE(ports_.profiles.WriteStrings(file, {&entry, 1}).written) << what;
    EXPECT_EQ(platform::LastError(), platform::kErrorInvalidData) << what;
    EXPECT_EQ(fixture_->ReadFile(file), bytes) << what;
  }
}

TEST_F(PortContract, TheLogAppendsAndCreates) {
  const std::u16string log = In(u"Log.txt");
  EXPECT_TRUE(ports_.log.AppendExclusive(log, "one\r\n"));
  EXPECT_TRUE(ports_.log.AppendExclusive(log, "two\r\n"));
  EXPECT_EQ(fixture_->ReadFile(log), "one\r\ntwo\r\n");
  // The log file is created when needed, but its folder is not, so this append fails.
  EXPECT_FALSE(ports_.log.AppendExclusive(In(u"missing\\Log.txt"), "lost\r\n"));
}

TEST_F(PortContract, FilesAndFoldersAnswerWithTheSystemsNumbers) {
  auto& files = ports_.files;
  const std::u16string folder = In(u"Brevark");
  // Starts at a value that none of the expected results has, so the checks below prove that each
  // call really sets it, on success too.
  std::uint32_t error = 99;
  EXPECT_EQ(files.GetAttributes(folder), platform::kInvalidFileAttributes);
  ASSERT_TRUE(files.CreateFolder(folder, &error));
  EXPECT_EQ(error, platform::kErrorSuccess);
  EXPECT_NE(files.GetAttributes(folder) & platform::kFileAttributeDirectory, 0u);
  EXPECT_FALSE(files.CreateFolder(folder, &error));
  EXPECT_EQ(error, platform::kErrorAlreadyExists);
  // Only the last folder of a path is created; a missing parent is an error with a number
  // different from that of an existing folder.
  EXPECT_FALSE(files.CreateFolder(In(u"No\\Parent"), &error));
  EXPECT_EQ(error, platform::kErrorPathNotFound);

  fixture_->WriteFile(In(u"Brevark\\a.ini"), "a");
  // Folder and file are both written in another case here, which a back end on a case-sensitive
  // file system has to resolve itself.
  EXPECT_TRUE(files.Exists(In(u"brevark\\A.INI")));
  EXPECT_TRUE(files.CopyNewFile(In(u"Brevark\\a.ini"), In(u"Brevark\\b.ini")));
  EXPECT_EQ(fixture_->ReadFile(In(u"Brevark\\b.ini")), "a");
  EXPECT_FALSE(files.CopyNewFile(In(u"Brevark\\a.ini"), In(u"Brevark\\b.ini")));  // it is there
  EXPECT_EQ(files.GrantEveryoneFullControl(folder).code, 0);
  EXPECT_EQ(files.GrantEveryoneFullControl(folder).code, 0);  // nothing left to change
  EXPECT_EQ(files.GrantEveryoneFullControl(In(u"Missing")).code, -211);
}

// A private folder: made so, or an open one of this user's closed to others; what is
// written inside is private too; a file in place of the folder is not taken.
TEST_F(PortContract, APrivateFolderIsOnlyTheUsers) {
  auto& files = ports_.files;
  std::uint32_t error = 99;
  const std::u16string made = In(u"Made");
  ASSERT_TRUE(files.MakePrivateFolder(made, &error));
  EXPECT_EQ(error, platform::kErrorSuccess);
  EXPECT_TRUE(files.IsPrivate(made));
  // The source lies outside the private folder, so the copy must get its privacy from where it is
  // put, not from the file it came from.
  fixture_->WriteFile(In(u"a.ini"), "a");
  ASSERT_TRUE(files.CopyNewFile(In(u"a.ini"), made + u"\\copy.ini"));
  EXPECT_TRUE(files.IsPrivate(made + u"\\copy.ini"));
  EXPECT_TRUE(files.MakePrivateFolder(made, &error));  // taken again as it is

  // Below a folder that every user may write, as the Backup folder is below the log's.
  const std::u16string shared = In(u"Shared");
  ASSERT_TRUE(files.CreateFolder(shared, &error));
  ASSERT_EQ(files.GrantEveryoneFullControl(shared).code, 0);
  EXPECT_FALSE(files.IsPrivate(shared));
  const std::u16string inside = shared + u"\\Backup";
  ASSERT_TRUE(files.MakePrivateFolder(inside, &error)) << error;
  EXPECT_TRUE(files.IsPrivate(inside));
  const platform::ProfileEntry entry{u"Record", u"Count", u"1"};
  ASSERT_TRUE(ports_.profiles.WriteStrings(inside + u"\\Run.ini", {&entry, 1}).written);
  // The same write again: the first call creates Run.ini, the second meets an existing file. The
  // check after both shows that rewriting the file does not open it to others.
  ASSERT_TRUE(ports_.profiles.WriteStrings(inside + u"\\Run.ini", {&entry, 1}).written);
  EXPECT_TRUE(files.IsPrivate(inside + u"\\Run.ini"));
  // An open folder of this user's is closed to others.
  ASSERT_TRUE(files.MakePrivateFolder(shared, &error));
  EXPECT_TRUE(files.IsPrivate(shared));

  // a.ini is still the plain file written above, so the name is taken by something that is not a
  // folder.
  EXPECT_FALSE(files.MakePrivateFolder(In(u"a.ini"), &error));
  EXPECT_FALSE(files.IsPrivate(In(u"missing")));
}

// Where the Backup folder may lie: a folder made with the rights its parent gives, or a
// private one, keeps what it holds from other users; one that every user may delete in does
// not, nor anything that is not a folder.
TEST_F(PortContract, AFolderWhereEveryoneMayDeleteKeepsNothingFromOthers) {
  auto& files = ports_.files;
  std::uint32_t error = 0;
  const std::u16string made = In(u"Made");
  // The same folder goes through three states: the rights of its parent, full control for
  // everyone, then private. The answer has to follow the rights as they are now, yes, no and yes
  // again.
  ASSERT_TRUE(files.CreateFolder(made, &error));
  EXPECT_TRUE(files.KeepsEntriesFromOthers(made));
  ASSERT_EQ(files.GrantEveryoneFullControl(made).code, 0);
  EXPECT_FALSE(files.KeepsEntriesFromOthers(made));
  ASSERT_TRUE(files.MakePrivateFolder(made, &error));
  EXPECT_TRUE(files.KeepsEntriesFromOthers(made));
  fixture_->WriteFile(In(u"a.ini"), "a");
  EXPECT_FALSE(files.KeepsEntriesFromOthers(In(u"a.ini")));
  EXPECT_FALSE(files.KeepsEntriesFromOthers(In(u"Missing")));
}

TEST_F(PortContract, VersionResourcesOfProgramFiles) {
  platform::VersionResource resource;
  EXPECT_EQ(ports_.versions.Read(In(u"missing.exe"), &resource), platform::kVersionFileMissing);
  fixture_->WriteFile(In(u"text.exe"), "not a program");
  // The file exists but is no program, which must be told apart from the missing file above.
  EXPECT_EQ(ports_.versions.Read(In(u"text.exe"), &resource), platform::kVersionNoResource);
  ASSERT_EQ(ports_.versions.Read(fixture_->ProgramWithVersion(), &resource), 0);
  EXPECT_TRUE(resource.has_fixed_info);
  EXPECT_NE(resource.file_version_ms, 0u);
  EXPECT_FALSE(resource.translations.empty());
}

TEST_F(PortContract, TheRegistryReadsTextValuesAndSaysWhatDoesNotFit) {
  fixture_->SetRegistryText(u"InstalledVersion", u"10.0.0.0");
  platform::RegistryKey key = 0;
  EXPECT_EQ(ports_.registry.OpenKey(fixture_->RegistryKey() + u"\\Missing", &key),
            platform::kErrorFileNotFound);
  ASSERT_EQ(ports_.registry.OpenKey(fixture_->RegistryKey(), &key), platform::kErrorSuccess);
  char16_t buffer[16] = {u'#'};
  EXPECT_EQ(ports_.registry.QueryValue(key, u"installedversion", buffer, sizeof buffer), 0u);
  EXPECT_EQ(std::u16string(buffer), u"10.0.0.0");
  char16_t small[4] = {u'#'};
  EXPECT_EQ(ports_.registry.QueryValue(key, u"InstalledVersion", small, sizeof small),
            platform::kErrorMoreData);
  EXPECT_EQ(small[0], u'#');  // left as it was
  EXPECT_EQ(ports_.registry.QueryValue(key, u"None", buffer, sizeof buffer),
            platform::kErrorFileNotFound);
  platform::RegistryValue value;
  EXPECT_EQ(ports_.registry.EnumValue(key, 0, &value), 0u);
  EXPECT_EQ(value.name, u"InstalledVersion");
  EXPECT_EQ(value.type, platform::kRegSz);
  EXPECT_EQ(ports_.registry.EnumValue(key, 1, &value), platform::kErrorNoMoreItems);
  ports_.registry.CloseKey(key);
}

TEST_F(PortContract, TheRegistryOpensAKeyBelowAnOpenOne) {
  fixture_->SetRegistryText(u"InstalledVersion", u"10.0.0.0");
  const std::u16string path = fixture_->RegistryKey();
  const std::size_t first = path.find(u'\\');
  ASSERT_NE(first, std::u16string::npos);
  platform::RegistryKey parent = 0;
  ASSERT_EQ(ports_.registry.OpenKey(path.substr(0, first), &parent), platform::kErrorSuccess);
  platform::RegistryKey key = 0;
  EXPECT_EQ(ports_.registry.OpenSubKey(parent, path.substr(first + 1) + u"\\Missing", &key),
            platform::kErrorFileNotFound);
  ASSERT_EQ(ports_.registry.OpenSubKey(parent, path.substr(first + 1), &key),
            platform::kErrorSuccess);
  ports_.registry.CloseKey(parent);  // the key stays open without its parent
  char16_t buffer[16] = {};
  EXPECT_EQ(ports_.registry.QueryValue(key, u"InstalledVersion", buffer, sizeof buffer), 0u);
  EXPECT_EQ(std::u16string(buffer), u"10.0.0.0");
  ports_.registry.CloseKey(key);
}

}  // namespace
}  // namespace brevark::testing
