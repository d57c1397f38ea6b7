/*
 * Backs the shared port contract with the real PC: files go into a temporary folder, registry
 * texts below a numbered key of HKLM. The key comes into being with the first SetRegistryText and
 * goes with the fixture, both through the 32-bit view. Without the right to write to HKLM,
 * SetRegistryText throws.
 */
#include <windows.h>

#include <fstream>
#include <random>
#include <sstream>

#include "platform/win32/win32_platform.h"
#include "tests/contract/port_fixture.h"
#include "tests/support/temp_dir.h"
#include "text/wide_nls.h"

namespace brevark::testing {
namespace {

using text::FromWide;
using text::Wide;

class Win32PortFixture final : public PortFixture {
 public:
  Win32PortFixture() {
    std::mt19937 random{std::random_device{}()};
    // The suffix, from 0 to 999999, makes it unlikely that two runs on one PC meet in the same
    // key.
    key_ = u"SOFTWARE\\TARNIK\\Contract" + FromWide(std::to_wstring(random() % 1000000));
  }
  // RegDeleteKeyExW removes only a key without subkeys; the fixture itself puts nothing but values
  // there. When no text was set, there is no key and the call just fails.
  ~Win32PortFixture() override {
    ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, Wide(key_).c_str(), KEY_WOW64_32KEY, 0);
  }
  platform::Ports ports() override { return platform_.ports(); }
  std::u16string Folder() override { return FromWide(dir_.path().wstring()); }
  void WriteFile(std::u16string_view path, std::string_view bytes) override {
    testing::WriteFile(std::filesystem::path(Wide(path)), bytes);
  }
  std::string ReadFile(std::u16string_view path) override {
    return testing::ReadFile(std::filesystem::path(Wide(path)));
  }
  void MakeReadOnly(std::u16string_view path) override {
    ::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY);
  }
  std::u16string RegistryKey() override { return key_; }
  void SetRegistryText(std::u16string_view name, std::u16string_view text) override {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, Wide(key_).c_str(), 0, nullptr, 0,
                          KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr) != ERROR_SUCCESS) {
      throw std::runtime_error("cannot make the test key");
    }
    // REG_SZ data is counted in bytes with its terminator: a text of two characters is stored as
    // (2 + 1) * 2 = 6 bytes.
    const std::wstring value = Wide(text);
    ::RegSetValueExW(key, Wide(name).c_str(), 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
  }
  // The build's path on the host, seen through Wine's drive Z:.
  std::u16string ProgramWithVersion() override {
    std::u16string path = u"Z:";
    for (char c : std::string_view(BREVARK_REPORT_PROGRAM))
      path.push_back(c == '/' ? u'\\' : static_cast<char16_t>(c));
    return path;
  }

 private:
  TempDir dir_;
  std::u16string key_;
  platform::win32::Win32Platform platform_;
};

}  // namespace

std::unique_ptr<PortFixture> MakePortFixture() { return std::make_unique<Win32PortFixture>(); }

}  // namespace brevark::testing
