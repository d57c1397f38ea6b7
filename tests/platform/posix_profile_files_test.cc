#include "platform/posix/posix_profile_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <set>

#include "tests/support/killed_at_change.h"
#include "tests/support/temp_dir.h"
#include "text/codepage.h"
#include "text/format.h"

namespace brevark::platform::posix {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

constexpr std::u16string_view kFile = u"C:\\ProgramData\\TARNIK\\Linkwright\\Setting.ini";

class PosixProfileFilesTest : public ::testing::Test {
 protected:
  std::filesystem::path Host() const { return machine_.HostPath(kFile); }

  TempDir dir_;
  Machine machine_{dir_.path()};
  PosixProfileFiles profiles_{machine_};
};

TEST_F(PosixProfileFilesTest, ReadsCutsAndFallsBack) {
  WriteFile(dir_.path() / "drives/c/programdata/tarnik/linkwright/setting.ini",
            "[Linkwright]\r\nCount=3\r\nLong=" + std::string(300, 'x') + "\r\n");
  EXPECT_EQ(profiles_.GetString(u"LINKWRIGHT", u"count", u"0", 260, kFile), u"3");
  EXPECT_EQ(profiles_.GetString(u"Linkwright", u"Long", u"", 260, kFile),
            std::u16string(259, u'x'));
  EXPECT_EQ(profiles_.GetString(u"Linkwright", u"Nope", u"0", 260, kFile), u"0");
  EXPECT_EQ(profiles_.GetString(u"Linkwright", u"Count", u"0", 260, u"C:\\No\\File.ini"), u"0");
  EXPECT_EQ(profiles_.GetString(u"Linkwright", u"Count", u"", 1, kFile), u"");
}

TEST_F(PosixProfileFilesTest, SeesWritesOfOtherProcesses) {
  WriteFile(Host(), "[A]\r\nk=1\r\n");
  EXPECT_EQ(profiles_.GetString(u"A", u"k", u"", 260, kFile), u"1");
  WriteFile(Host(), "[A]\r\nk=2\r\n");  // same size, same inode: the time tells
  EXPECT_EQ(profiles_.GetString(u"A", u"k", u"", 260, kFile), u"2");
  PosixProfileFiles other(machine_);
  const ProfileEntry entry{u"A", u"k", u"three"};
  ASSERT_TRUE(other.WriteStrings(kFile, {&entry, 1}).written);
  EXPECT_EQ(profiles_.GetString(u"A", u"k", u"", 260, kFile), u"three");
}

TEST_F(PosixProfileFilesTest, WritesAllEntriesOrNone) {
  std::filesystem::create_directories(Host().parent_path());
  const ProfileEntry good[] = {{u"Linkwright", u"Count", u"1"},
                               {u"Setting0", u"Server", u"(local)"}};
  ASSERT_TRUE(profiles_.WriteStrings(kFile, good).written);
  const std::string written = ReadFile(Host());
  EXPECT_EQ(written, "[Linkwright]\r\nCount=1\r\n[Setting0]\r\nServer=(local)\r\n");

  const ProfileEntry bad[] = {{u"Linkwright", u"Count", u"2"}, {u"Setting1", u"", u"x"}};
  const ProfileWriteResult result = profiles_.WriteStrings(kFile, bad);
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.failed_entry, 1u);
  EXPECT_EQ(ReadFile(Host()), written);

  const ProfileEntry entry{u"A", u"k", u"v"};
  const ProfileWriteResult no_folder =
      profiles_.WriteStrings(u"C:\\Missing\\Folder\\x.ini", {&entry, 1});
  EXPECT_FALSE(no_folder.written);
  EXPECT_EQ(no_folder.failed_entry, 0u);  // no file to plan on: nothing was staged
}

// A writer killed at any point leaves the file as it was or as it was to become.
TEST_F(PosixProfileFilesTest, AKilledWriterNeverLeavesATornFile) {
  std::vector<ProfileEntry> to_a, to_b;
  std::u16string initial_text = u"; kept\r\n";
  for (int i = 0; i < 300; ++i) {
    const std::u16string section = text::Format(u"Setting%d", {i});
    initial_text += u"[" + section + u"]\r\nServer=0\r\nDriver=0\r\n";
    to_a.push_back({section, u"Server", u"SERVER-A"});
    to_a.push_back({section, u"Driver", u"ODBC Driver 17 for SQL Server"});
    to_b.push_back({section, u"Server", u"B"});
    to_b.push_back({section, u"Driver", u"SQL Server Native Client 10.0"});
  }
  const std::string initial = text::ToCp932(initial_text);
  std::set<std::string> valid = {initial};
  ProfileDocument doc = ProfileDocument::Parse(initial);
  for (const auto* entries : {&to_a, &to_b}) {
    for (const ProfileEntry& e : *entries) ASSERT_TRUE(doc.Set(e.section, e.key, e.value));
    valid.insert(doc.Serialize());
  }
  // Two writes, so that a kill also lands between them and in the second's replacement of
  // a file that an earlier write of the same process made.
  const auto write_twice = [this, &to_a, &to_b] {
    PosixProfileFiles writer(machine_);
    if (!writer.WriteStrings(kFile, to_a).written || !writer.WriteStrings(kFile, to_b).written)
      ::_exit(3);
  };
  WriteFile(Host(), initial);
  // Each run starts from the file alone: what a killed writer left behind is taken away by
  // the next writer, which would make calls of its own.
  const testing::FolderState alone(Host().parent_path());
  const long changes = testing::RunStepKilledAtChange(write_twice, 0).changes;
  ASSERT_EQ(ReadFile(Host()), doc.Serialize());
  ASSERT_GT(changes, 6);
  long leaves_a_copy = 0;
  for (long n = 1; n < changes; ++n) {
    alone.Restore();
    ASSERT_TRUE(testing::RunStepKilledAtChange(write_twice, n).killed)
        << "change " << n << " of " << changes;
    ASSERT_TRUE(valid.count(ReadFile(Host())) == 1)
        << "torn when killed at change " << n << " of " << changes;
    if (leaves_a_copy == 0 && alone.Changed()) leaves_a_copy = n;
  }
  // The copy that a killed writer left behind goes with the next save.
  ASSERT_GT(leaves_a_copy, 0);
  alone.Restore();
  (void)testing::RunStepKilledAtChange(write_twice, leaves_a_copy);
  ASSERT_TRUE(profiles_.WriteStrings(kFile, to_a).written);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Host().parent_path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"Setting.ini"});
}

}  // namespace
// What another program writes between the read and the replacement is never replaced
// unseen: the plan is made again on the text it wrote, whether it renamed a file over
// Setting.ini or wrote into it, and a writer that never lets go makes the write fail.
TEST_F(PosixProfileFilesTest, APlanIsMadeAgainOnWhatAnotherWriterWroteMeanwhile) {
  std::filesystem::create_directories(Host().parent_path());
  const auto by_rename = [&](const std::string& text) {
    WriteFile(Host().string() + ".other", text);
    std::filesystem::rename(Host().string() + ".other", Host());
  };
  const auto in_place = [&](const std::string& text) {
    std::FILE* file = std::fopen(Host().c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  };
  for (const auto& other_write : {std::function<void(const std::string&)>(by_rename),
                                  std::function<void(const std::string&)>(in_place)}) {
    WriteFile(Host(), "[S]\r\nk=1\r\n");
    std::vector<std::string> seen;
    const ProfileWriteResult result = profiles_.UpdateStrings(kFile, [&](const ProfileView& file) {
      seen.push_back(text::ToUtf8(file.Value(u"S", u"k")));
      if (seen.size() == 1) other_write("[S]\r\nk=2\r\n");  // after the read, before the write
      return std::vector<ProfileEntry>{{u"T", u"from", file.Value(u"S", u"k")}};
    });
    EXPECT_TRUE(result.written);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(ReadFile(Host()), "[S]\r\nk=2\r\n[T]\r\nfrom=2\r\n");
  }
  int calls = 0;
  const ProfileWriteResult never = profiles_.UpdateStrings(kFile, [&](const ProfileView&) {
    by_rename("[S]\r\nk=" + std::to_string(++calls) + "\r\n");
    return std::vector<ProfileEntry>{{u"T", u"x", u"y"}};
  });
  EXPECT_FALSE(never.written);
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(ReadFile(Host()), "[S]\r\nk=5\r\n");
}

}  // namespace brevark::platform::posix
