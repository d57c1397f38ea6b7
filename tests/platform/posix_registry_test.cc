/*
 * Feeds registry export text to the registry port through a real file and checks opening,
 * enumerating and querying keys by their Windows error codes. Opening from the root looks at the
 * file as it is at that moment, and the key then holds on to that view. Subkeys opened from it
 * share the view, so rewriting or removing the file affects later root opens but not keys already
 * open. A file that is missing or cannot be parsed acts as an empty registry.
 */
#include "platform/posix/posix_registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "platform/windows_errors.h"
#include "tests/support/temp_dir.h"
#include "text/codepage.h"

namespace brevark::platform::posix {
namespace {

using testing::TempDir;
using testing::Utf16LeBytes;
using testing::WriteFile;

class PosixRegistryTest : public ::testing::Test {
 protected:
  // Replaces the whole file, so a second call drops the keys of the first. The header line and the
  // blank line after it are added here, and a body starts directly with a bracketed key.
  void Write(std::u16string_view body) {
    WriteFile(
        file_,
        Utf16LeBytes(u"Windows Registry Editor Version 5.00\r\n\r\n" + std::u16string(body), true));
  }

  TempDir dir_;
  // Initialised after dir_ and before registry_, which both orders rely on. The file does not
  // exist until a test writes it.
  std::filesystem::path file_ = dir_.path() / "registry.reg";
  PosixRegistry registry_{file_};
};

TEST_F(PosixRegistryTest, OpensEnumeratesAndQueriesLikeTheWindowsRegistry) {
  // zeta.exe comes first in the text but second in the enumeration below, which shows that subkeys
  // are returned sorted and not in file order.
  Write(
      u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\zeta.exe]\r\n"
      u"@=\"C:\\\\Z\\\\zeta.exe\"\r\n"
      u"\"VERSION\"=dword:00000005\r\n"
      u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
      u"Paths\\Alpha.exe]\r\n");
  RegistryKey key = 0;
  ASSERT_EQ(registry_.OpenKey(u"software\\microsoft\\windows\\currentversion\\app paths", &key),
            kErrorSuccess);
  std::u16string name;
  EXPECT_EQ(registry_.EnumKey(key, 0, 260, &name), kErrorSuccess);
  EXPECT_EQ(name, u"Alpha.exe");
  EXPECT_EQ(registry_.EnumKey(key, 1, 260, &name), kErrorSuccess);
  EXPECT_EQ(name, u"zeta.exe");
  // The size counts UTF-16 units including the terminator: zeta.exe has 8, so 8 is too small and 9
  // is just enough.
  EXPECT_EQ(registry_.EnumKey(key, 1, 8, &name), kErrorMoreData);  // 8 units + terminator
  EXPECT_EQ(registry_.EnumKey(key, 1, 9, &name), kErrorSuccess);
  EXPECT_EQ(registry_.EnumKey(key, 2, 260, &name), kErrorNoMoreItems);
  registry_.CloseKey(key);
  // A closed handle must be refused and not reach the view it once had.
  EXPECT_EQ(registry_.EnumKey(key, 0, 260, &name), kErrorInvalidHandle);

  ASSERT_EQ(
      registry_.OpenKey(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\ZETA.EXE", &key),
      kErrorSuccess);
  char16_t path[260] = {};
  // The empty value name asks for the key's default value, written as @ in the export. The size
  // here is in bytes, unlike the unit count that EnumKey takes.
  EXPECT_EQ(registry_.QueryValue(key, u"", path, sizeof path), kErrorSuccess);
  EXPECT_EQ(std::u16string(path), u"C:\\Z\\zeta.exe");
  char16_t small[13] = {};  // the text's 13 units fit, its terminator does not
  // sizeof small is 26 bytes, and the text with its terminator needs 14 units, or 28 bytes. The
  // buffer must stay untouched, with no cut text in it.
  EXPECT_EQ(registry_.QueryValue(key, u"", small, sizeof small), kErrorMoreData);
  EXPECT_EQ(small[0], u'\0');
  std::uint32_t version = 0;
  EXPECT_EQ(registry_.QueryValue(key, u"version", &version, 4), kErrorSuccess);
  EXPECT_EQ(version, 5u);
  EXPECT_EQ(registry_.QueryValue(key, u"Missing", &version, 4), kErrorFileNotFound);
  registry_.CloseKey(key);
  EXPECT_EQ(registry_.OpenKey(u"SOFTWARE\\Nothing", &key), kErrorFileNotFound);
}

TEST_F(PosixRegistryTest, SeesTheFileChangeAtTheNextOpenWhileOpenKeysKeepTheirView) {
  Write(
      u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SNAC]\r\n\"InstalledVersion\"=\"10.0.0.0\"\r\n");
  RegistryKey before = 0;
  ASSERT_EQ(registry_.OpenKey(u"SOFTWARE\\Microsoft\\SNAC", &before), kErrorSuccess);
  // Rewritten while the first key is still open, so the two handles must now answer from different
  // views.
  Write(u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SNAC]\r\n\"InstalledVersion\"=\"0.0.0.0\"\r\n");
  RegistryKey after = 0;
  ASSERT_EQ(registry_.OpenKey(u"SOFTWARE\\Microsoft\\SNAC", &after), kErrorSuccess);
  char16_t old_value[16] = {};
  char16_t new_value[16] = {};
  EXPECT_EQ(registry_.QueryValue(before, u"InstalledVersion", old_value, sizeof old_value), 0u);
  EXPECT_EQ(registry_.QueryValue(after, u"InstalledVersion", new_value, sizeof new_value), 0u);
  EXPECT_EQ(std::u16string(old_value), u"10.0.0.0");
  EXPECT_EQ(std::u16string(new_value), u"0.0.0.0");
  // A removed file counts as a change too: the next open finds nothing and must not fall back on
  // the view read earlier.
  std::filesystem::remove(file_);
  EXPECT_EQ(registry_.OpenKey(u"SOFTWARE\\Microsoft\\SNAC", &after), kErrorFileNotFound);
}

TEST_F(PosixRegistryTest, AKeyOpenedBelowAnOpenOneIsOfTheParentsViewAndTheFileIsNotLookedAt) {
  Write(
      u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SNAC]\r\n\"InstalledVersion\"=\"10.0.0.0\"\r\n");
  RegistryKey software = 0;
  // The export names only the SNAC key, so SOFTWARE opens as an implied parent of it.
  ASSERT_EQ(registry_.OpenKey(u"SOFTWARE", &software), kErrorSuccess);
  // With the file gone, anything found from here on can only come from the view that the software
  // key holds.
  std::filesystem::remove(file_);
  RegistryKey snac = 0;
  ASSERT_EQ(registry_.OpenSubKey(software, u"microsoft\\snac", &snac), kErrorSuccess);
  char16_t value[16] = {};
  EXPECT_EQ(registry_.QueryValue(snac, u"InstalledVersion", value, sizeof value), 0u);
  EXPECT_EQ(std::u16string(value), u"10.0.0.0");
  EXPECT_EQ(registry_.OpenSubKey(software, u"Microsoft\\Nothing", &snac), kErrorFileNotFound);
  // No key was handed out with this number, so the handle is refused before any name is looked up.
  EXPECT_EQ(registry_.OpenSubKey(RegistryKey{999}, u"Microsoft", &snac), kErrorInvalidHandle);
  // A key opened from HKEY_LOCAL_MACHINE sees the file as it is now.
  EXPECT_EQ(registry_.OpenKey(u"SOFTWARE", &software), kErrorFileNotFound);
}

TEST_F(PosixRegistryTest, AnUnreadableFileIsReportedOnceAndReadAsEmpty) {
  WriteFile(file_, "this is no registry export");
  ::testing::internal::CaptureStderr();
  RegistryKey key = 0;
  EXPECT_EQ(registry_.OpenKey(u"SOFTWARE", &key), kErrorFileNotFound);
  // The content changes so that the file is examined again; the second failure must still add no
  // second message.
  WriteFile(file_, "still no registry export, changed");
  EXPECT_EQ(registry_.OpenKey(u"SOFTWARE", &key), kErrorFileNotFound);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("not a registry export"), std::string::npos);
  // First and last occurrence are at the same position only when the text occurs exactly once.
  EXPECT_EQ(said.find("not a registry export"), said.rfind("not a registry export"));
  // The root key of an empty registry still opens.
  EXPECT_EQ(registry_.OpenKey(u"", &key), kErrorSuccess);
}

TEST(PosixRegistryMissing, AMissingMachineIsAnEmptyRegistry) {
  PosixRegistry registry("/nonexistent/brevark/registry.reg");
  RegistryKey key = 0;
  EXPECT_EQ(registry.OpenKey(u"SOFTWARE\\Microsoft", &key), kErrorFileNotFound);
}

}  // namespace
}  // namespace brevark::platform::posix
