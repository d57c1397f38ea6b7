// The PE reader that the Windows back end reads version resources with gives what the
// system's version API gives: the four numbers of the file version and the ProductName of
// the first translation, for every program file made for the tests, the tools themselves
// and the system's own PE files. 16-bit programs (Wine's own, in the 32-bit system folder)
// have no version for Brevark, as they had none when it read them through the version API:
// the block that API gives of them is of the 16-bit kind.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/win32_version_resources.h"
#include "text/codepage.h"
#include "text/format.h"
#include "text/wide_nls.h"

namespace brevark::platform::win32 {
namespace {

struct Seen {
  bool read = false;  // a version resource with fixed information
  std::uint32_t ms = 0;
  std::uint32_t ls = 0;
  std::optional<std::u16string> product_name;
};

std::u16string ProductNameBlock(std::uint16_t language, std::uint16_t code_page) {
  return text::Format(u"\\StringFileInfo\\%04x%04x\\ProductName", {language, code_page});
}

Seen BySystem(const std::wstring& file) {
  Seen seen;
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
  std::vector<BYTE> block(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (size == 0 || ::GetFileVersionInfoW(file.c_str(), 0, size, block.data()) == 0 ||
      ::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) == 0 ||
      fixed == nullptr || length < sizeof *fixed) {
    return seen;
  }
  seen.read = true;
  seen.ms = fixed->dwFileVersionMS;
  seen.ls = fixed->dwFileVersionLS;
  WORD* translation = nullptr;
  wchar_t* name = nullptr;
  if (::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                       reinterpret_cast<void**>(&translation), &length) != 0 &&
      length >= 4 &&
      ::VerQueryValueW(block.data(),
                       text::Wide(ProductNameBlock(translation[0], translation[1])).c_str(),
                       reinterpret_cast<void**>(&name), &length) != 0 &&
      name != nullptr) {
    seen.product_name = text::FromWide(std::wstring_view(name, length > 0 ? length - 1 : 0));
  }
  return seen;
}

Seen ByPort(Win32VersionResources& port, const std::wstring& file) {
  Seen seen;
  VersionResource resource;
  if (port.Read(text::FromWide(file), &resource) != 0 || !resource.has_fixed_info) return seen;
  seen.read = true;
  seen.ms = resource.file_version_ms;
  seen.ls = resource.file_version_ls;
  if (!resource.translations.empty()) {
    const auto [language, code_page] = resource.translations.front();
    seen.product_name = resource.QueryString(ProductNameBlock(language, code_page));
  }
  return seen;
}

std::string Describe(const Seen& seen) {
  if (!seen.read) return "no version";
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "%u.%u.%u.%u", seen.ms >> 16, seen.ms & 0xFFFF,
                seen.ls >> 16, seen.ls & 0xFFFF);
  return std::string(numbers) + " " +
         (seen.product_name ? text::ToUtf8(*seen.product_name) : "(no ProductName)");
}

// Whether the file starts as a PE image does: "MZ", and "PE\0\0" where its header says.
bool IsPeFile(const std::wstring& file) {
  std::FILE* opened = _wfopen(file.c_str(), L"rb");
  if (opened == nullptr) return false;
  unsigned char dos[64] = {};
  unsigned char signature[4] = {};
  bool pe = std::fread(dos, 1, sizeof dos, opened) == sizeof dos && dos[0] == 'M' && dos[1] == 'Z';
  const long at = dos[0x3C] | dos[0x3D] << 8 | dos[0x3E] << 16 | dos[0x3F] << 24;
  pe = pe && std::fseek(opened, at, SEEK_SET) == 0 &&
       std::fread(signature, 1, sizeof signature, opened) == sizeof signature &&
       std::memcmp(signature, "PE\0\0", 4) == 0;
  std::fclose(opened);
  return pe;
}

// The program files of a folder, at most limit of them, in name order.
std::vector<std::wstring> ProgramFiles(const std::filesystem::path& folder, std::size_t limit) {
  std::vector<std::wstring> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::wstring extension = entry.path().extension().wstring();
    if (entry.is_regular_file(ec) &&
        (_wcsicmp(extension.c_str(), L".exe") == 0 || _wcsicmp(extension.c_str(), L".dll") == 0)) {
      files.push_back(entry.path().wstring());
    }
  }
  std::sort(files.begin(), files.end());
  if (files.size() > limit) files.resize(limit);
  return files;
}

TEST(Win32VersionResources, ThePeReaderGivesWhatTheVersionApiGives) {
  std::vector<std::wstring> files = ProgramFiles(BREVARK_FIXTURE_DIR, 100);
  ASSERT_GE(files.size(), 10u) << "the test's program files are missing";
  files.push_back(L"Z:" + text::Wide(text::FromUtf8(BREVARK_REPORT_PROGRAM)));
  wchar_t system[MAX_PATH] = {};
  ASSERT_NE(::GetSystemDirectoryW(system, MAX_PATH), 0u);
  const std::vector<std::wstring> system_files = ProgramFiles(system, 400);
  ASSERT_GE(system_files.size(), 50u);
  files.insert(files.end(), system_files.begin(), system_files.end());
  Win32VersionResources port;
  int compared = 0;
  for (const std::wstring& file : files) {
    const std::string name = text::ToUtf8(text::FromWide(file));
    const Seen by_port = ByPort(port, file);
    if (!IsPeFile(file)) {
      EXPECT_FALSE(by_port.read) << name;
      continue;
    }
    const Seen expected = BySystem(file);
    EXPECT_EQ(Describe(by_port), Describe(expected)) << name;
    compared += expected.read ? 1 : 0;
  }
  // The comparison is worth something only where the system found versions.
  EXPECT_GE(compared, 50);
}

}  // namespace
}  // namespace brevark::platform::win32
