// The log against real files, real locks, real access lists and real processes.
#include "core/log/log_file.h"

#include <acl/libacl.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/posix/posix_platform.h"
#include "tests/fakes/fake_window.h"
#include "tests/support/hang_guard.h"
#include "tests/support/held_file.h"
#include "tests/support/temp_dir.h"
#include "text/codepage.h"

namespace brevark::log {
namespace {

using testing::FakeWindow;
using testing::ReadFile;
using testing::TempDir;

// The machine's facts, with the common application-data folder as the test says.
class AppDataFacts final : public platform::SystemFacts {
 public:
  AppDataFacts(platform::SystemFacts& real, std::u16string app_data)
      : real_(real), app_data_(std::move(app_data)) {}
  bool ComputerName(std::size_t capacity, std::u16string* name) override {
    return real_.ComputerName(capacity, name);
  }
  bool UserName(std::size_t capacity, std::u16string* name) override {
    return real_.UserName(capacity, name);
  }
  std::u16string WindowsFolder() override { return real_.WindowsFolder(); }
  bool Is64BitWindows() override { return real_.Is64BitWindows(); }
  std::u16string WindowsVersion() override { return real_.WindowsVersion(); }
  std::u16string ProgramPath() override { return real_.ProgramPath(); }
  platform::LocalTime Now() override { return real_.Now(); }
  std::u16string CommonAppDataFolder() override { return app_data_; }

 private:
  // Borrowed, not owned: the wrapped facts must outlive this object. Here they belong to the
  // fixture's platform_.
  platform::SystemFacts& real_;
  std::u16string app_data_;
};

class LogFileTest : public ::testing::Test {
 protected:
  std::filesystem::path LogFolder() const {
    return dir_.path() / "drives/c/ProgramData/TARNIK/Brevark";
  }
  // Must stay ahead of platform_, which takes this folder's path as it is built. Members are
  // destroyed in reverse order, so the folder also outlives the platform and its ports.
  TempDir dir_;
  platform::posix::PosixPlatform platform_{platform::posix::Machine(dir_.path()), {1, 0, 0, 0}};
  platform::Ports ports_ = platform_.ports();
  FakeWindow window_;
};

TEST_F(LogFileTest, WritesCodePage932LinesWithCrLf) {
  CLogFile log(ports_);
  ASSERT_TRUE(log.Prepare(window_));
  log.WriteLine(u"開始[会計XJ %d]");
  log.WriteLine(u"\tドライバー：～①髙 〜😀 end");
  log.WriteLine(u"two\nlines");
  log.WriteLine(std::u16string(u"cut\0here", 8));
  log.WriteLine(u"");
  EXPECT_EQ(ReadFile(LogFolder() / "Log.txt"),
            text::ToCp932(u"開始[会計XJ %d]") + "\r\n" + "\t" + text::ToCp932(u"ドライバー：") +
                "\x81\x60\x87\x40\xFB\xFC ?? end\r\n" + "two\r\nlines\r\n" + "cut\r\n" + "\r\n");
}

TEST_F(LogFileTest, FindsItsFolderWhateverTheAppDataFolderLooksLike) {
  for (const std::u16string app_data : {u"C:\\ProgramData\\\\", u""}) {
    AppDataFacts facts(ports_.system, app_data);
    platform::Ports ports{ports_.registry, ports_.profiles, ports_.files, ports_.versions, facts,
                          ports_.shell,    ports_.log,      ports_.odbc,  ports_.run_lock};
    CLogFile log(ports);
    ASSERT_TRUE(log.Prepare(window_));
    EXPECT_EQ(log.path(), u"C:\\ProgramData\\TARNIK\\Brevark\\Log.txt");
  }
}

TEST_F(LogFileTest, OpensItsFolderToEveryUser) {
  CLogFile log(ports_);
  ASSERT_TRUE(log.Prepare(window_));
  // Both lists matter: the access list governs the folder itself, and the default list is what
  // files and folders made inside it later inherit.
  for (acl_type_t type : {ACL_TYPE_ACCESS, ACL_TYPE_DEFAULT}) {
    acl_t acl = acl_get_file(LogFolder().c_str(), type);
    ASSERT_NE(acl, nullptr);
    char* text = acl_to_any_text(acl, nullptr, ',', 0);
    EXPECT_NE(std::string(text).find("other::rwx"), std::string::npos) << text;
    acl_free(text);
    acl_free(acl);
  }
}

TEST_F(LogFileTest, SkipsALineWhileAnotherProcessHoldsTheFile) {
  CLogFile log(ports_);
  ASSERT_TRUE(log.Prepare(window_));
  log.WriteLine(u"first");
  {
    // The file is held until this block ends. The line written meanwhile is dropped, not queued,
    // so "after" directly follows "first".
    const testing::HeldFile holder(LogFolder() / "Log.txt");
    log.WriteLine(u"lost while held");
  }
  log.WriteLine(u"after");
  EXPECT_EQ(ReadFile(LogFolder() / "Log.txt"), "first\r\nafter\r\n");
}

TEST_F(LogFileTest, OpensTheFolderWithTheDesktopOpener) {
  const auto bin = dir_.path() / "bin";
  const auto seen = dir_.path() / "opened";
  // A FIFO: the test's read of it ends once the opener has written the path and ended.
  ASSERT_EQ(::mkfifo(seen.c_str(), 0600), 0);
  testing::WriteFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + seen.string() + "'\n");
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  const std::string path = std::getenv("PATH");
  ::setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
  CLogFile log(ports_);
  log.OpenFolder(window_);  // not prepared: no path, nothing happens
  ASSERT_TRUE(log.Prepare(window_));
  log.OpenFolder(window_);
  {
    const testing::HangGuard guard("the desktop opener's start");
    EXPECT_EQ(ReadFile(seen), std::filesystem::canonical(LogFolder()).string());
  }
  EXPECT_TRUE(window_.messages.empty());

  ::setenv("PATH", (dir_.path() / "nothing").c_str(), 1);  // no opener at all
  log.OpenFolder(window_);
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(window_.messages.size(), 1u);
  EXPECT_EQ(window_.messages[0].text,
            u"ログフォルダーのオープンに失敗しました。\nC:\\ProgramData\\TARNIK\\Brevark");
  EXPECT_EQ(window_.messages[0].icon, common::MessageIcon::kWarning);
}

TEST(LogLineBytes, IsTheLineAsTextModeWritesIt) {
  EXPECT_EQ(LogLineBytes(u"a\r\nb"), "a\r\r\nb\r\n");  // text mode adds CR before every LF
  EXPECT_EQ(LogLineBytes(u"\xD800x"), "?x\r\n");       // an unpaired surrogate
}

}  // namespace
}  // namespace brevark::log
