// What only the Windows back end does: the registry change through the real command
// interpreter started with "runas", and the log opened without sharing.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "platform/win32/handle.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_run_lock.h"
#include "platform/win32/win32_shell.h"
#include "tests/support/hang_guard.h"
#include "tests/support/system_under_test.h"
#include "tests/support/temp_dir.h"
#include "text/codepage.h"
#include "text/wide_nls.h"

namespace brevark::platform::win32 {

using text::FromWide;
using text::Wide;
namespace {

TEST(Win32Shell, TheRegistryChangeRunsThroughTheRealCommandInterpreterElevated) {
  Win32Platform platform;
  Ports ports = platform.ports();
  const std::u16string key =
      u"SOFTWARE\\TARNIK\\ShellTest" + FromWide(std::to_wstring(::GetCurrentProcessId()));
  ShellResult started = ports.shell.Execute(
      u"runas", u"cmd.exe",
      u"/c reg add HKLM\\" + key +
          u" /v _InstalledVersion /t REG_SZ /d \"8.0.0.0\" /f & reg add HKLM\\" + key +
          u" /v InstalledVersion /t REG_SZ /d \"10.0.0.0\" /f",
      u"");
  ASSERT_TRUE(started.started);
  ASSERT_NE(started.process, nullptr);
  const auto handle = static_cast<HANDLE>(started.process->exit_notifier().handle());
  {
    const brevark::testing::HangGuard guard("the elevated reg add");
    ASSERT_EQ(::WaitForSingleObject(handle, INFINITE), WAIT_OBJECT_0);
  }
  EXPECT_TRUE(started.process->HasEnded());

  RegistryKey opened = 0;
  ASSERT_EQ(ports.registry.OpenKey(key, &opened), 0u);
  char16_t value[32] = {};
  EXPECT_EQ(ports.registry.QueryValue(opened, u"InstalledVersion", value, sizeof value), 0u);
  EXPECT_EQ(std::u16string(value), u"10.0.0.0");
  EXPECT_EQ(ports.registry.QueryValue(opened, u"_InstalledVersion", value, sizeof value), 0u);
  EXPECT_EQ(std::u16string(value), u"8.0.0.0");
  ports.registry.CloseKey(opened);
  ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, Wide(key).c_str(), KEY_WOW64_32KEY, 0);
}

TEST(Win32Shell, EveryRegCommandIsToldThe32BitView) {
  const struct {
    std::u16string_view parameters;
    std::u16string_view told;
  } cases[] = {
      {u"/c reg add HKLM\\K /v V /t REG_SZ /d \"1.0\" /f",
       u"/c reg add HKLM\\K /v V /t REG_SZ /d \"1.0\" /f /reg:32"},
      {u"/c reg add HKLM\\K /v A /d \"8\" /f & reg add HKLM\\K /v B /d \"9\" /f",
       u"/c reg add HKLM\\K /v A /d \"8\" /f /reg:32 & reg add HKLM\\K /v B /d \"9\" /f /reg:32"},
      {u"/c REG add K /d \"a & b\" /f",
       u"/c REG add K /d \"a & b\" /f /reg:32"},  // & within quotes
      {u"/c echo reg & reg query K", u"/c echo reg & reg query K /reg:32"},
      {u"/c dir", u"/c dir"},
      {u"/c C:\\Windows\\System32\\reg.exe add HKLM\\K /v V /d \"1\" /f",
       u"/c C:\\Windows\\System32\\reg.exe add HKLM\\K /v V /d \"1\" /f /reg:32"},
      {u"/c C:\\Tools\\regedit.exe /s x.reg", u"/c C:\\Tools\\regedit.exe /s x.reg"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ForThe32BitRegistryView(c.parameters), c.told) << text::ToUtf8(c.parameters);
}

// The 64-bit test build is never under WOW64; both builds must still see a 64-bit Windows
// where the system is one, as the package folders (x64 or x86) are chosen by it.
TEST(Win32SystemFacts, WindowsIs64BitWhereTheSystemIs) {
  SYSTEM_INFO native{};
  ::GetNativeSystemInfo(&native);
  const bool system_is_64_bit = native.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
  Win32Platform platform;
  EXPECT_EQ(platform.ports().system.Is64BitWindows(), system_is_64_bit);
  if (sizeof(void*) == 8) {
    EXPECT_TRUE(system_is_64_bit);
  }
}

// The name the system gives, at every call of a start (asked of it once), and refused with
// its error where the caller's room does not hold it and its terminator.
TEST(Win32SystemFacts, TheComputerNameIsTheSystemsAndFitsOrIsRefused) {
  wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  ASSERT_NE(::GetComputerNameW(buffer, &size), 0);
  const std::u16string expected = FromWide(std::wstring_view(buffer, size));
  ASSERT_FALSE(expected.empty());
  Win32Platform platform;
  SystemFacts& system = platform.ports().system;
  for (int call = 0; call < 2; ++call) {
    std::u16string name;
    EXPECT_TRUE(system.ComputerName(expected.size() + 1, &name)) << call;
    EXPECT_EQ(name, expected) << call;
    std::u16string kept = u"kept";
    EXPECT_FALSE(system.ComputerName(expected.size(), &kept)) << call;
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW)) << call;
    EXPECT_EQ(kept, u"kept") << call;
  }
}

// The mutex is owned by a thread: another thread stands for another process here.
TEST(Win32RunLock, OneHolderAtATime) {
  const auto taken_elsewhere = [] {
    bool taken = false;
    std::thread([&] { taken = Win32RunLock().TryTake(u""); }).join();
    return taken;
  };
  {
    Win32RunLock first;
    ASSERT_TRUE(first.TryTake(u""));
    EXPECT_TRUE(first.TryTake(u""));  // again in the same run
    EXPECT_FALSE(taken_elsewhere());
    // Let go by a holder that lives on (a window left open on its closing message).
    first.Release();
    EXPECT_TRUE(taken_elsewhere());
  }
  EXPECT_TRUE(taken_elsewhere());
}

TEST(Win32Shell, WhatCannotBeStartedIsNotStarted) {
  Win32Platform platform;
  EXPECT_FALSE(
      platform.ports().shell.Execute(u"open", u"C:\\no\\such\\program.exe", u"", u"").started);
}

TEST(Win32LogAppender, ALineIsLostWhileAnotherProcessHoldsTheFile) {
  const testing::TempDir dir;
  const std::u16string log = FromWide(dir.path().wstring()) + u"\\Log.txt";
  Win32Platform platform;
  LogAppender& appender = platform.ports().log;
  ASSERT_TRUE(appender.AppendExclusive(log, "first\r\n"));
  {
    const Handle holder(::CreateFileW(Wide(log).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder.valid());
    EXPECT_FALSE(appender.AppendExclusive(log, "lost\r\n"));
  }
  EXPECT_TRUE(appender.AppendExclusive(log, "second\r\n"));
  EXPECT_EQ(testing::ReadFile(dir.path() / "Log.txt"), "first\r\nsecond\r\n");
}

// A link that another user put where the log or the settings file should be.
TEST(Win32SharedFolder, NothingIsWrittenThroughASymbolicLink) {
  if (testing::CurrentSystem() == testing::System::kWine) {
    // Measured under Wine 8: the link is made, but neither GetFileAttributesW nor a handle
    // opened with FILE_FLAG_OPEN_REPARSE_POINT shows it as a reparse point, so this rule of
    // Windows cannot be seen here.
    GTEST_SKIP() << "Wine shows no reparse points";
  }
  const testing::TempDir dir;
  const std::u16string folder = FromWide(dir.path().wstring());
  testing::WriteFile(dir.path() / "secret.ini", "[Settings]\r\nCount=1\r\n");
  for (const std::u16string name : {u"Log.txt", u"Setting.ini"}) {
    if (::CreateSymbolicLinkW(Wide(folder + u"\\" + name).c_str(),
                              Wide(folder + u"\\secret.ini").c_str(),
                              SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) == 0) {
      GTEST_SKIP() << "this system makes no symbolic links: " << ::GetLastError();
    }
  }
  Win32Platform platform;
  Ports ports = platform.ports();
  EXPECT_FALSE(ports.log.AppendExclusive(folder + u"\\Log.txt", "report\r\n"));
  const ProfileEntry entry{u"Settings", u"Count", u"2"};
  EXPECT_FALSE(ports.profiles.WriteStrings(folder + u"\\Setting.ini", {&entry, 1}).written);
  EXPECT_EQ(
      ports.profiles.GetString(u"Settings", u"Count", u"none", 260, folder + u"\\Setting.ini"),
      u"none");
  EXPECT_EQ(testing::ReadFile(dir.path() / "secret.ini"), "[Settings]\r\nCount=1\r\n");
}

}  // namespace
}  // namespace brevark::platform::win32
