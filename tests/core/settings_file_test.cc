// The settings file against real files through the real profile layer.
#include "core/settings/settings_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "core/text/codepage.h"
#include "core/text/format.h"
#include "tests/support/held_file.h"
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

class SettingsFileTest : public ::testing::Test {
 protected:
  void Write(std::u16string_view text) { WriteFile(machine_.Host(kPath), text::ToCp932(text)); }
  std::vector<std::u16string> Load(bool widen = true) {
    std::vector<CSQLConnectSetting> list{CSQLConnectSetting(u"stale", u"")};
    EXPECT_EQ(widen ? LoadConnectSettings(machine_.ports(), list)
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
      {u"3x", 3}, {u" 2", 2}, {u"abc", 0}, {u"-2", 0}, {u"99999999999", 0},
      {u"2147483647", 0}, {u"-2147483648", 0}, {u"0", 0}, {u"+4", 4}, {u"", 0},
      {u"2000000000", 4},  // more than the file holds: what is there, and at once
  };
  for (const auto& [count, expected] : cases) {
    Write(u"[Settings]\r\nCount=" + count + u"\r\n" + sections);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Load(false).size(), expected) << text::ToUtf8(count);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  }
}

TEST_F(SettingsFileTest, SkipsMissingAndBlankSectionsAndTrimsValues) {
  Write(u"; written by Linkwright\r\n[settings]\r\ncount = 4\r\n"
        u"[Setting_0]\r\nSQLServer= SRV01 \r\nSQLInstance=\" INST \"\r\nDriver=SQL Server\r\nProtocol=tcp\r\n"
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

TEST_F(SettingsFileTest, WidensLocalServersAndFoldsThemBackOnSave) {
  Write(u"[Settings]\r\nCount=2\r\n[Setting_0]\r\nSQLServer=localhost\r\nSQLInstance=INST\r\n"
        u"Driver=SQL Server\r\n[Setting_1]\r\nSQLServer=SRV01\r\nDriver=My Own Driver\r\n");
  EXPECT_EQ(Load(), (std::vector<std::u16string>{
                        u"(local)|INST|SQL Server|", u"PC01|INST|SQL Server|",
                        u".|INST|SQL Server|", u"localhost|INST|SQL Server|",
                        u"SRV01||My Own Driver|"}));
  EXPECT_EQ(Load(false), (std::vector<std::u16string>{u"localhost|INST|SQL Server|",
                                                       u"SRV01||My Own Driver|"}));
  std::vector<CSQLConnectSetting> list;
  (void)LoadConnectSettings(machine_.ports(), list);
  ASSERT_EQ(SaveConnectSettings(machine_.ports(), list), 0);
  EXPECT_EQ(Load(false), (std::vector<std::u16string>{u"(local)|INST|SQL Server|",
                                                       u"SRV01||My Own Driver|"}));
  EXPECT_EQ(ReadFile(machine_.Host(kPath)),
            text::ToCp932(u"[Settings]\r\nCount=2\r\n[Setting_0]\r\nSQLServer=(local)\r\n"
                          u"SQLInstance=INST\r\nDriver=SQL Server\r\nProtocol=\r\n"
                          u"[Setting_1]\r\nSQLServer=SRV01\r\nDriver=My Own Driver\r\n"
                          u"SQLInstance=\r\nProtocol=\r\n"));
}

TEST_F(SettingsFileTest, ASaveKeepsOtherLinesOldSectionsAndTheEncoding) {
  const std::u16string before =
      u"; Linkwright 3.2\r\n[Linkwright]\r\nLanguage=ja\r\n[Settings]\r\nCount=2\r\nOwner=keep\r\n"
      u"[Setting_0]\r\nSQLServer=A\r\n; their comment\r\n[Setting_1]\r\nSQLServer=B\r\n";
  WriteFile(machine_.Host(kPath), Utf16LeBytes(before, true));
  ASSERT_EQ(SaveConnectSettings(machine_.ports(), {}), 0);
  EXPECT_EQ(ReadFile(machine_.Host(kPath)), Utf16LeBytes(
      u"; Linkwright 3.2\r\n[Linkwright]\r\nLanguage=ja\r\n[Settings]\r\nCount=0\r\nOwner=keep\r\n"
      u"[Setting_0]\r\nSQLServer=A\r\n; their comment\r\n[Setting_1]\r\nSQLServer=B\r\n", true));
  EXPECT_TRUE(Load().empty());
}

TEST_F(SettingsFileTest, KeepsACopyOfTheFileBeforeTheFirstSave) {
  Write(u"[Settings]\r\nCount=1\r\n[Setting_0]\r\nSQLServer=ORIGINAL\r\n");
  const std::string original = ReadFile(machine_.Host(kPath));
  ASSERT_EQ(SaveConnectSettings(machine_.ports(), {CSQLConnectSetting(u"FIRST", u"")}), 0);
  ASSERT_EQ(SaveConnectSettings(machine_.ports(), {CSQLConnectSetting(u"SECOND", u"")}), 0);
  const auto backups = machine_.Host(u"C:\\ProgramData\\TARNIK\\Brevark\\Backup");
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(backups)) copies.push_back(entry.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].filename(), "Setting-20221205-090530.ini");
  EXPECT_EQ(ReadFile(copies[0]), original);
}

TEST_F(SettingsFileTest, GivesTheCodeOfTheStepThatFailed) {
  // A file where the Linkwright folder goes: the folder cannot be made.
  WriteFile(machine_.Host(u"C:\\ProgramData\\TARNIK"), "x");
  EXPECT_EQ(SaveConnectSettings(machine_.ports(), {}), -1201);
  std::filesystem::remove(machine_.Host(u"C:\\ProgramData\\TARNIK"));

  // A read-only file: nothing is written.
  Write(u"[Settings]\r\nCount=1\r\n[Setting_0]\r\nSQLServer=A\r\n");
  const std::string before = ReadFile(machine_.Host(kPath));
  std::filesystem::permissions(machine_.Host(kPath), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read);
  EXPECT_EQ(SaveConnectSettings(machine_.ports(), {CSQLConnectSetting(u"B", u"")}), -3101);
  EXPECT_EQ(ReadFile(machine_.Host(kPath)), before);
  std::filesystem::permissions(machine_.Host(kPath), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);

  // A writer of another process holds the file.
  {
    const testing::HeldFile holder(machine_.Host(kPath));
    EXPECT_EQ(SaveConnectSettings(machine_.ports(), {CSQLConnectSetting(u"B", u"")}), -3101);
  }
  EXPECT_EQ(ReadFile(machine_.Host(kPath)), before);

  // A value that cannot stand on one line of the file: its key's code, nothing written.
  CSQLConnectSetting broken(u"C", u"");
  (void)broken.SetDriver(u"line\nbreak");
  EXPECT_EQ(SaveConnectSettings(machine_.ports(), {CSQLConnectSetting(u"B", u""), broken}), -3131);
  EXPECT_EQ(ReadFile(machine_.Host(kPath)), before);
}

// A save killed at any moment leaves the old file or the new one.
TEST_F(SettingsFileTest, AKilledSaveNeverLeavesAMixedFile) {
#ifdef _WIN32
  GTEST_SKIP() << "needs fork; on Windows ReplaceFileW makes the replacement whole";
#else
  std::vector<CSQLConnectSetting> old_list, new_list;
  for (int i = 0; i < 200; ++i) {
    old_list.emplace_back(text::Format(u"OLD%d", {i}), u"I");
    new_list.emplace_back(text::Format(u"NEW%d", {i}), u"I");
    (void)new_list.back().SetDriver(u"ODBC Driver 17 for SQL Server");
  }
  ASSERT_EQ(SaveConnectSettings(machine_.ports(), old_list), 0);
  const std::string old_bytes = ReadFile(machine_.Host(kPath));
  ASSERT_EQ(SaveConnectSettings(machine_.ports(), new_list), 0);
  const std::string new_bytes = ReadFile(machine_.Host(kPath));
  std::mt19937 random(1122);
  for (int round = 0; round < 40; ++round) {
    WriteFile(machine_.Host(kPath), old_bytes);
    const pid_t child = ::fork();
    if (child == 0) {
      for (;;) (void)SaveConnectSettings(machine_.ports(), new_list);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 8000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::string now = ReadFile(machine_.Host(kPath));
    ASSERT_TRUE(now == old_bytes || now == new_bytes) << "mixed after round " << round;
  }
#endif
}

}  // namespace
}  // namespace brevark::settings
