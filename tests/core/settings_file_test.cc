// The settings file against real files through the real profile layer.
#include "core/settings/settings_file.h"

#include <gtest/gtest.h>

#include "core/settings/change_record.h"
#ifndef _WIN32
#include <unistd.h>
#endif

#include <set>

#include "tests/fakes/fake_window.h"
#include "tests/support/held_file.h"
#include "text/codepage.h"
#include "text/format.h"
#ifndef _WIN32
#include "tests/support/killed_at_change.h"
#include "tests/support/other_user.h"
#endif
#include "tests/support/test_app.h"

namespace brevark::settings {
namespace {

using testing::ReadFile;
using testing::TestApp;
using testing::Utf16LeBytes;
using testing::WriteFile;

constexpr std::u16string_view kPath = u"C:\\ProgramData\\TARNIK\\Linkwright\\Setting.ini";

std::vector<std::u16string> Rows(const std::vector<CSQLConnectSetting>& list) {
  std::vector<std::u16string> rows;
  for (const auto& s : list) {
    rows.push_back(s.server() + u"|" + s.instance() + u"|" + s.driver() + u"|" + s.protocol());
  }
  return rows;
}

// The real profile layer, counting the values read through it.
class CountedProfiles : public platform::ProfileFiles {
 public:
  explicit CountedProfiles(platform::ProfileFiles& real) : real_(real) {}
  std::u16string GetString(std::u16string_view section, std::u16string_view key,
                           std::u16string_view fallback, std::size_t size,
                           std::u16string_view file) override {
    ++reads;
    return real_.GetString(section, key, fallback, size, file);
  }
  std::vector<std::u16string> SectionNames(std::u16string_view file) override {
    return real_.SectionNames(file);
  }
  // Each value read from it counts too.
  std::unique_ptr<platform::ProfileView> Snapshot(std::u16string_view file,
                                                  std::size_t size) override {
    ++snapshots;
    return std::make_unique<CountedView>(real_.Snapshot(file, size), reads);
  }
  platform::ProfileWriteResult UpdateStrings(std::u16string_view file,
                                             const platform::ProfilePlan& plan) override {
    return real_.UpdateStrings(file, plan);
  }
  long reads = 0;
  long snapshots = 0;

 private:
  class CountedView final : public platform::ProfileView {
   public:
    CountedView(std::unique_ptr<platform::ProfileView> real, long& reads)
        : real_(std::move(real)), reads_(reads) {}
    bool exists() const override { return real_->exists(); }
    std::u16string Value(std::u16string_view section, std::u16string_view key) const override {
      ++reads_;
      return real_->Value(section, key);
    }
    std::vector<std::u16string> SectionNames() const override { return real_->SectionNames(); }

   private:
    std::unique_ptr<platform::ProfileView> real_;
    long& reads_;
  };
  platform::ProfileFiles& real_;
};

class SettingsFileTest : public ::testing::Test {
 protected:
  void Write(std::u16string_view text) { WriteFile(machine_.Host(kPath), text::ToCp932(text)); }
  std::vector<std::u16string> Load(bool widen = true) {
    std::vector<CSQLConnectSetting> list{CSQLConnectSetting(u"stale", u"")};
    EXPECT_EQ(widen
                  ? LoadConnectSettings(machine_.ports(), machine_.run().local_server_names(), list)
                  : LoadConnectSettingsRaw(machine_.ports(), list),
              0);
    return Rows(list);
  }
  TestApp machine_;
};

TEST_F(SettingsFileTest, NoFileIsNoSettings) {
  EXPECT_EQ(GetConnectSettingPath(machine_.ports().system), kPath);
  EXPECT_TRUE(Load().empty());
  EXPECT_TRUE(Load(false).empty());
}

TEST_F(SettingsFileTest, CountIsReadAsTheRuntimeReadsANumber) {
  const std::u16string sections =
      u"[Setting_0]\r\nSQLServer=A\r\n[Setting_1]\r\nSQLServer=B\r\n[Setting_2]\r\nSQLServer=C\r\n"
      u"[Setting_3]\r\nSQLServer=D\r\n";
  const std::pair<std::u16string, std::size_t> cases[] = {
      {u"3x", 3},          {u" 2", 2},         {u"abc", 0},         {u"-2", 0},
      {u"99999999999", 0}, {u"2147483647", 0}, {u"-2147483648", 0}, {u"0", 0},
      {u"+4", 4},          {u"", 0},           {u"2000000000", 4},  // more than the file holds:
                                                                    // what is there, and at once
  };
  for (const auto& [count, expected] : cases) {
    Write(u"[Settings]\r\nCount=" + count + u"\r\n" + sections);
    CountedProfiles counted(machine_.ports().profiles);
    platform::Ports& real = machine_.ports();
    platform::Ports ports{real.registry, counted,  real.files, real.versions, real.system,
                          real.shell,    real.log, real.odbc,  real.run_lock};
    std::vector<CSQLConnectSetting> list;
    EXPECT_EQ(LoadConnectSettingsRaw(ports, list), 0);
    EXPECT_EQ(list.size(), expected) << text::ToUtf8(count);
    // Count and the four keys of each section the file holds, whatever Count claims.
    EXPECT_LE(counted.reads, 1 + 4 * 4) << text::ToUtf8(count);
    EXPECT_EQ(counted.snapshots, 1) << "the file is read once per load";
  }
}

TEST_F(SettingsFileTest, SkipsMissingAndBlankSectionsAndTrimsValues) {
  Write(
      u"; written by Linkwright\r\n[settings]\r\ncount = 4\r\n"
      u"[Setting_0]\r\nSQLServer= SRV01 \r\nSQLInstance=\" INST \"\r\nDriver=SQL "
      u"Server\r\nProtocol=tcp\r\n"
      u"[Setting_2]\r\nSQLServer=   \r\nDriver=SQL Server\r\n"
      u"[Setting_3]\r\nSQLServer=SRV03\r\nno equals sign\r\nSQLServer=second\r\n"
      u"[Setting_3]\r\nSQLServer=duplicate section\r\n"
      u"[Setting_10]\r\nSQLServer=beyond count\r\n");
  EXPECT_EQ(Load(false), (std::vector<std::u16string>{u"SRV01|INST|SQL Server|tcp", u"SRV03|||"}));
}

TEST_F(SettingsFileTest, ValuesAreCutTo259) {
  Write(u"[Settings]\r\nCount=3\r\n[Setting_0]\r\nSQLServer=" + std::u16string(259, u'a') +
        u"\r\n[Setting_1]\r\nSQLServer=" + std::u16string(260, u'b') +
        u"\r\n[Setting_2]\r\nSQLServer=" + std::u16string(300, u'c') + u"\r\n");
  std::vector<CSQLConnectSetting> list;
  (void)LoadConnectSettingsRaw(machine_.ports(), list);
  ASSERT_EQ(list.size(), 3u);
  for (const auto& s : list) EXPECT_EQ(s.server().size(), 259u);
}

CSQLConnectSetting WithDriver(std::u16string_view server, std::u16string_view instance,
                              std::u16string_view driver) {
  CSQLConnectSetting setting{std::u16string(server), std::u16string(instance)};
  (void)setting.SetDriver(driver);
  return setting;
}

TEST_F(SettingsFileTest, WidensLocalServersAndStoresADriverUnderTheNameTheFileHas) {
  Write(
      u"[Settings]\r\nCount=2\r\n[Setting_0]\r\nSQLServer=localhost\r\nSQLInstance=INST\r\n"
      u"Driver=SQL Server\r\n[Setting_1]\r\nSQLServer=SRV01\r\nDriver=My Own Driver\r\n");
  EXPECT_EQ(Load(),
            (std::vector<std::u16string>{u"(local)|INST|SQL Server|", u"PC01|INST|SQL Server|",
                                         u".|INST|SQL Server|", u"localhost|INST|SQL Server|",
                                         u"SRV01||My Own Driver|"}));
  EXPECT_EQ(Load(false),
            (std::vector<std::u16string>{u"localhost|INST|SQL Server|", u"SRV01||My Own Driver|"}));
  // Any local name finds the section, which is stored back under "(local)".
  ASSERT_EQ(SaveConnectSetting(machine_.run(),
                               WithDriver(u"PC01", u"inst", u"ODBC Driver 17 for SQL Server")),
            0);
  EXPECT_EQ(ReadFile(machine_.Host(kPath)),
            text::ToCp932(
                u"[Settings]\r\nCount=2\r\n[Setting_0]\r\nSQLServer=(local)\r\nSQLInstance=INST\r\n"
                u"Driver=ODBC Driver 17 for SQL Server\r\n[Setting_1]\r\nSQLServer=SRV01\r\n"
                u"Driver=My Own Driver\r\n"));
  // A new local setting is added once, as "(local)".
  ASSERT_EQ(SaveConnectSetting(machine_.run(),
                               WithDriver(u".", u"OTHER", u"SQL Server Native Client 10.0")),
            0);
  EXPECT_EQ(Load(false),
            (std::vector<std::u16string>{u"(local)|INST|ODBC Driver 17 for SQL Server|",
                                         u"SRV01||My Own Driver|",
                                         u"(local)|OTHER|SQL Server Native Client 10.0|"}));
}

// Only the one setting's Driver changes (and Count when it is added): every other line,
// section and value stays byte for byte, however long, in the file's own encoding.
TEST_F(SettingsFileTest, ASaveChangesOnlyWhatItMeansToChange) {
  const std::u16string long_protocol(100000, u'p');
  const auto file = [&](std::u16string_view driver, std::u16string_view added) {
    return u"; Linkwright "
           u"3.2\r\n[Linkwright]\r\nLanguage=ja\r\n[Settings]\r\nCount=2\r\nOwner=keep\r\n"
           u"[Setting_0]\r\nSQLServer=OTHER\r\nProtocol=" +
           long_protocol +
           u"\r\n; their comment\r\n"
           u"[setting_1]\r\n sqlserver = SRV01 \r\nSQLInstance=INST\r\nDriver=" +
           std::u16string(driver) + u"\r\nProtocol=tcp\r\n" + std::u16string(added);
  };
  WriteFile(machine_.Host(kPath), Utf16LeBytes(file(u"SQL Server", u""), true));
  ASSERT_EQ(SaveConnectSetting(machine_.run(),
                               WithDriver(u"srv01", u"INST", u"SQL Server Native Client 10.0")),
            0);
  EXPECT_EQ(ReadFile(machine_.Host(kPath)),
            Utf16LeBytes(file(u"SQL Server Native Client 10.0", u""), true));

  // The same driver again: nothing to write.
  ASSERT_EQ(SaveConnectSetting(machine_.run(),
                               WithDriver(u"SRV01", u"INST", u"SQL Server Native Client 10.0")),
            0);
  EXPECT_EQ(ReadFile(machine_.Host(kPath)),
            Utf16LeBytes(file(u"SQL Server Native Client 10.0", u""), true));

  ASSERT_EQ(
      SaveConnectSetting(machine_.run(), WithDriver(u"NEW", u"", u"ODBC Driver 17 for SQL Server")),
      0);
  std::u16string added = file(u"SQL Server Native Client 10.0",
                              u"[Setting_2]\r\nSQLServer=NEW\r\nSQLInstance=\r\n"
                              u"Driver=ODBC Driver 17 for SQL Server\r\nProtocol=\r\n");
  added.replace(added.find(u"Count=2"), 7, u"Count=3");
  EXPECT_EQ(ReadFile(machine_.Host(kPath)), Utf16LeBytes(added, true));
}

// The file is read again at the save: what Linkwright or another run stored since this
// process loaded it stays, also when the file could not be read at the start.
TEST_F(SettingsFileTest, WhatOthersStoredSinceTheLoadStays) {
  Write(u"[Settings]\r\nCount=1\r\n[Setting_0]\r\nSQLServer=A\r\nDriver=SQL Server\r\n");
  std::vector<CSQLConnectSetting> list;
  {
    const testing::HeldFile holder(machine_.Host(kPath));
    (void)LoadConnectSettings(machine_.ports(), machine_.run().local_server_names(), list);
  }
  Write(
      u"[Settings]\r\nCount=2\r\n[Setting_0]\r\nSQLServer=A\r\nDriver=SQL Server\r\n"
      u"[Setting_1]\r\nSQLServer=B\r\nDriver=SQL Server\r\n");
  ASSERT_EQ(
      SaveConnectSetting(machine_.run(), WithDriver(u"B", u"", u"ODBC Driver 17 for SQL Server")),
      0);
  EXPECT_EQ(Load(false),
            (std::vector<std::u16string>{u"A||SQL Server|", u"B||ODBC Driver 17 for SQL Server|"}));
}

// A file that is there but that this reader cannot take is never written: it would lose
// or mix what other products keep there.
TEST_F(SettingsFileTest, AFileThatIsNoReadableSettingsFileIsNeverWritten) {
  const std::pair<const char*, std::string> cases[] = {
      {"no [Settings]", text::ToCp932(u"[Setting_0]\r\nSQLServer=A\r\n")},
      {"Count without digits",
       text::ToCp932(u"[Settings]\r\nCount=abc\r\n[Setting_0]\r\nSQLServer=A\r\n")},
      {"no Count", text::ToCp932(u"[Settings]\r\n[Setting_0]\r\nSQLServer=A\r\n")},
      {"UTF-8 with a byte-order mark",
       "\xEF\xBB\xBF[Settings]\r\nCount=1\r\n[Setting_0]\r\nSQLServer=A\r\n"},
      {"UTF-16LE without a byte-order mark",
       Utf16LeBytes(u"[Settings]\r\nCount=1\r\n[Setting_0]\r\nSQLServer=A\r\n", false)},
      {"empty", ""},
  };
  for (const auto& [what, bytes] : cases) {
    WriteFile(machine_.Host(kPath), bytes);
    EXPECT_EQ(
        SaveConnectSetting(machine_.run(), WithDriver(u"A", u"", u"ODBC Driver 17 for SQL Server")),
        kNotASettingsFile)
        << what;
    EXPECT_EQ(ReadFile(machine_.Host(kPath)), bytes) << what;
  }
  // Something that cannot be read as a file at all.
  std::filesystem::remove(machine_.Host(kPath));
  std::filesystem::create_directory(machine_.Host(kPath));
  EXPECT_EQ(
      SaveConnectSetting(machine_.run(), WithDriver(u"A", u"", u"ODBC Driver 17 for SQL Server")),
      kNotASettingsFile);
  EXPECT_TRUE(std::filesystem::is_directory(machine_.Host(kPath)));
}

// Before the first save the file is copied, and every change goes into the process's
// record before it is made, in a folder that only this user may write.
TEST_F(SettingsFileTest, KeepsACopyAndARecordOfEveryChange) {
  Write(u"[Settings]\r\nCount=1\r\n[Setting_0]\r\nSQLServer=ORIGINAL\r\nDriver=SQL Server\r\n");
  const std::string original = ReadFile(machine_.Host(kPath));
  ASSERT_EQ(SaveConnectSetting(machine_.run(),
                               WithDriver(u"ORIGINAL", u"", u"SQL Server Native Client 10.0")),
            0);
  ASSERT_EQ(SaveConnectSetting(machine_.run(),
                               WithDriver(u"SECOND", u"i", u"ODBC Driver 17 for SQL Server")),
            0);
  const std::u16string folder = u"C:\\ProgramData\\TARNIK\\BrevarkBackup";
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(machine_.Host(folder))) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"Run-20221205-090530.ini", "Sequence.ini",
                                          "Setting-20221205-090530.ini"}));
  EXPECT_EQ(ReadFile(machine_.Host(folder + u"\\Setting-20221205-090530.ini")), original);
  EXPECT_EQ(
      text::FromCp932(ReadFile(machine_.Host(folder + u"\\Run-20221205-090530.ini"))),
      u"[Record]\r\nCount=2\r\nUndo=0\r\nSequence=1\r\n"
      u"[Change_0]\r\nKind=Setting\r\nSQLServer=ORIGINAL\r\nSQLInstance=\r\nBefore=SQL Server\r\n"
      u"After=SQL Server Native Client 10.0\r\nAdded=0\r\nSection=Setting_0\r\nSQLServerAfter=\r\n"
      u"[Change_1]\r\nKind=Setting\r\nSQLServer=SECOND\r\nSQLInstance=i\r\nBefore=\r\n"
      u"After=ODBC Driver 17 for SQL "
      u"Server\r\nAdded=1\r\nSection=Setting_1\r\nSQLServerAfter=\r\n");
  EXPECT_TRUE(machine_.ports().files.IsPrivate(folder));
  EXPECT_TRUE(machine_.ports().files.IsPrivate(folder + u"\\Run-20221205-090530.ini"));
  EXPECT_FALSE(machine_.app().record().undo_record_lost);
}

// What undo reads of a record is what the run wrote, field for field.
TEST_F(SettingsFileTest, AChangeRecordReadsBackAsWritten) {
  const RecordedChange changes[] = {
      {std::u16string(kChangeOfSetting), u"(local)", u"SQLEXPRESS", u"SQL Server",
       u"ODBC Driver 17 for SQL Server", true, u"Setting_3", u"販売サーバー"},
      {std::u16string(kChangeOfInstalledVersion), u"", u"", u"8.0.0.0", u"10.0.0.0", false, u"",
       u""}};
  ASSERT_EQ(RecordChange(machine_.run(), changes[0], true), 0);
  ASSERT_EQ(RecordChange(machine_.run(), changes[1], true), 0);
  const std::u16string path = *machine_.app().record().change_record;
  std::string error;
  const std::optional<ChangeRecord> read =
      ReadChangeRecord(machine_.ports().profiles, path, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->name, path);
  EXPECT_EQ(read->sequence, 1);
  EXPECT_TRUE(read->by_undo);
  EXPECT_EQ(read->changes, std::vector<RecordedChange>(std::begin(changes), std::end(changes)));
}

// The record is kept but no copy can be (every name a copy may take is taken): undo could
// not put the file back whole, and the run must say so as well.
TEST_F(SettingsFileTest, ACopyThatCannotBeKeptIsSaidEvenWhenTheRecordIs) {
  Write(u"[Settings]\r\nCount=1\r\n[Setting_0]\r\nSQLServer=A\r\nDriver=SQL Server\r\n");
  testing::FakeWindow window;
  ASSERT_TRUE(machine_.app().m_log.Prepare(window));
  const auto backup = machine_.Host(u"C:\\ProgramData\\TARNIK\\BrevarkBackup");
  std::filesystem::create_directories(backup);
  WriteFile(backup / "Setting-20221205-090530.ini", "taken");
  for (int n = 2; n < 100; ++n)
    WriteFile(backup / ("Setting-20221205-090530-" + std::to_string(n) + ".ini"), "taken");
  ASSERT_EQ(
      SaveConnectSetting(machine_.run(), WithDriver(u"A", u"", u"SQL Server Native Client 10.0")),
      0);
  EXPECT_TRUE(std::filesystem::exists(backup / "Run-20221205-090530.ini"));
  EXPECT_TRUE(machine_.app().record().undo_record_lost);
  const std::u16string log =
      text::FromCp932(ReadFile(machine_.Host(u"C:\\ProgramData\\TARNIK\\Brevark\\Log.txt")));
  EXPECT_NE(log.find(u"\t接続設定のコピー 失敗[C:\\ProgramData\\TARNIK\\BrevarkBackup]"),
            std::u16string::npos)
      << text::ToUtf8(log);
  EXPECT_EQ(log.find(u"\t変更の記録 失敗"), std::u16string::npos);
}

// A Backup folder another user made first is not written into: the save goes on, and the log and
// the run's result say that no copy and no record could be kept.
TEST_F(SettingsFileTest, ABackupFolderOfAnotherUserIsNotTaken) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a second account, which the test prefix does not have";
#else
  if (!testing::CanBecomeOtherUser()) GTEST_SKIP() << "needs root to make another user's folder";
  Write(u"[Settings]\r\nCount=1\r\n[Setting_0]\r\nSQLServer=A\r\nDriver=SQL Server\r\n");
  testing::FakeWindow window;
  ASSERT_TRUE(machine_.app().m_log.Prepare(window));
  const auto backup = machine_.Host(u"C:\\ProgramData\\TARNIK\\BrevarkBackup");
  std::filesystem::create_directories(backup);
  std::filesystem::permissions(backup, std::filesystem::perms::all);
  testing::GiveToOtherUser(backup);
  ASSERT_EQ(
      SaveConnectSetting(machine_.run(), WithDriver(u"A", u"", u"SQL Server Native Client 10.0")),
      0);
  EXPECT_TRUE(std::filesystem::is_empty(backup));
  EXPECT_TRUE(machine_.app().record().undo_record_lost);
  const std::u16string log =
      text::FromCp932(ReadFile(machine_.Host(u"C:\\ProgramData\\TARNIK\\Brevark\\Log.txt")));
  EXPECT_NE(log.find(u"\t接続設定のコピー 失敗[C:\\ProgramData\\TARNIK\\BrevarkBackup]"),
            std::u16string::npos)
      << text::ToUtf8(log);
  EXPECT_NE(log.find(u"\t変更の記録 失敗[C:\\ProgramData\\TARNIK\\BrevarkBackup]"),
            std::u16string::npos);
  EXPECT_NE(ReadFile(machine_.Host(kPath)).find("Driver=SQL Server Native Client 10.0"),
            std::string::npos);
#endif
}

// Above the Backup folder, a folder where every user may delete (as in the log folder):
// another user could move the records away, so none are kept there, and the run says so.
TEST_F(SettingsFileTest, NoRecordIsKeptWhereAnotherUserCouldMoveItAway) {
  Write(u"[Settings]\r\nCount=1\r\n[Setting_0]\r\nSQLServer=A\r\nDriver=SQL Server\r\n");
  testing::FakeWindow window;
  ASSERT_TRUE(machine_.app().m_log.Prepare(window));
  ASSERT_EQ(machine_.ports().files.GrantEveryoneFullControl(u"C:\\ProgramData\\TARNIK").code, 0);
  ASSERT_EQ(
      SaveConnectSetting(machine_.run(), WithDriver(u"A", u"", u"SQL Server Native Client 10.0")),
      0);
  EXPECT_FALSE(std::filesystem::exists(machine_.Host(u"C:\\ProgramData\\TARNIK\\BrevarkBackup")));
  EXPECT_TRUE(machine_.app().record().undo_record_lost);
  const std::u16string log =
      text::FromCp932(ReadFile(machine_.Host(u"C:\\ProgramData\\TARNIK\\Brevark\\Log.txt")));
  EXPECT_NE(log.find(u"\t変更の記録 失敗[C:\\ProgramData\\TARNIK\\BrevarkBackup]"),
            std::u16string::npos)
      << text::ToUtf8(log);
  EXPECT_NE(ReadFile(machine_.Host(kPath)).find("Driver=SQL Server Native Client 10.0"),
            std::string::npos);
}

TEST_F(SettingsFileTest, GivesTheCodeOfTheStepThatFailed) {
  // A file where the Linkwright folder goes: the folder cannot be made.
  WriteFile(machine_.Host(u"C:\\ProgramData\\TARNIK"), "x");
  EXPECT_EQ(SaveConnectSetting(machine_.run(), CSQLConnectSetting(u"B", u"")), -1201);
  std::filesystem::remove(machine_.Host(u"C:\\ProgramData\\TARNIK"));

  // A read-only file: nothing is written.
  Write(u"[Settings]\r\nCount=1\r\n[Setting_0]\r\nSQLServer=A\r\n");
  const std::string before = ReadFile(machine_.Host(kPath));
  std::filesystem::permissions(machine_.Host(kPath), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read);
  EXPECT_EQ(SaveConnectSetting(machine_.run(), CSQLConnectSetting(u"B", u"")), -3101);
  EXPECT_EQ(SaveConnectSetting(machine_.run(), WithDriver(u"A", u"", u"SQL Server")), -3131);
  EXPECT_EQ(ReadFile(machine_.Host(kPath)), before);
  std::filesystem::permissions(machine_.Host(kPath), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);

  // A writer of another process holds the file.
  {
    const testing::HeldFile holder(machine_.Host(kPath));
    EXPECT_LT(SaveConnectSetting(machine_.run(), CSQLConnectSetting(u"B", u"")), 0);
  }
  EXPECT_EQ(ReadFile(machine_.Host(kPath)), before);

  // A value that cannot stand on one line of the file: its key's code, nothing written.
  EXPECT_EQ(SaveConnectSetting(machine_.run(), WithDriver(u"C", u"", u"line\nbreak")), -3131);
  EXPECT_EQ(ReadFile(machine_.Host(kPath)), before);
}

// A save killed at any point leaves the old file or the new one.
TEST_F(SettingsFileTest, AKilledSaveNeverLeavesAMixedFile) {
#ifdef _WIN32
  GTEST_SKIP() << "needs fork; on Windows ReplaceFileW makes the replacement whole";
#else
  std::u16string sections;
  for (int i = 0; i < 3; ++i) {
    sections += text::Format(
        u"[Setting_%d]\r\nSQLServer=OLD%d\r\nSQLInstance=I\r\nDriver=SQL Server\r\n", {i, i});
  }
  Write(u"[Settings]\r\nCount=3\r\n" + sections);
  const std::string old_bytes = ReadFile(machine_.Host(kPath));
  const CSQLConnectSetting changed = WithDriver(u"OLD2", u"I", u"ODBC Driver 17 for SQL Server");
  const auto save = [&] {
    if (SaveConnectSetting(machine_.run(), changed) != 0) ::_exit(3);
  };
  // Each run starts from the PC as it was: its copies and records, and what a killed run
  // left, gone.
  const testing::FolderState before(machine_.Host(u"C:\\"));
  // The first save also opens the shared folders to every user, which stays: the counted
  // and the killed saves come after it.
  (void)testing::RunStepKilledAtChange(save, 0);
  before.Restore();
  const long changes = testing::RunStepKilledAtChange(save, 0).changes;
  const std::string new_bytes = ReadFile(machine_.Host(kPath));
  ASSERT_NE(new_bytes, old_bytes);
  ASSERT_GT(changes, 3);
  for (long n = 1; n < changes; ++n) {
    before.Restore();
    ASSERT_TRUE(testing::RunStepKilledAtChange(save, n).killed)
        << "change " << n << " of " << changes;
    const std::string now = ReadFile(machine_.Host(kPath));
    ASSERT_TRUE(now == old_bytes || now == new_bytes)
        << "mixed when killed at change " << n << " of " << changes;
  }
#endif
}

// The copy kept before a save is whole or absent wherever the run is killed: an undo takes
// the oldest copy as the file before Brevark, so a cut one would be believed.
TEST_F(SettingsFileTest, AKilledCopyIsWholeOrAbsent) {
#ifdef _WIN32
  GTEST_SKIP() << "needs fork; on Windows the copy is moved to its name only once flushed";
#else
  std::string big;
  for (int i = 0; big.size() < (1 << 20); ++i)
    big += "[Setting_" + std::to_string(i) + "]\r\nSQLServer=S\r\n";
  WriteFile(machine_.Host(u"C:\\source.ini"), big);
  const auto copy_to = [&](long n) {
    return [&, n] {
      if (!machine_.ports().files.CopyNewFile(
              u"C:\\source.ini", text::Format(u"C:\\copy-%d.ini", {static_cast<int>(n)}))) {
        ::_exit(3);
      }
    };
  };
  const long changes = testing::RunStepKilledAtChange(copy_to(0), 0).changes;
  ASSERT_GT(changes, 3);
  for (long n = 1; n <= changes; ++n) {
    ASSERT_TRUE(testing::RunStepKilledAtChange(copy_to(n), n).killed || n == changes)
        << "change " << n << " of " << changes;
  }
  std::set<std::string> copies;
  for (const auto& entry : std::filesystem::directory_iterator(machine_.Host(u"C:\\"))) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("copy-")) continue;
    copies.insert(name);
    ASSERT_EQ(std::filesystem::file_size(entry.path()), big.size()) << name << " is cut";
  }
  // The copy that ran to its end, and the one killed only at the exit after it.
  EXPECT_EQ(copies.count("copy-0.ini"), 1u);
  EXPECT_EQ(copies.count("copy-" + std::to_string(changes) + ".ini"), 1u);
#endif
}

}  // namespace
}  // namespace brevark::settings
