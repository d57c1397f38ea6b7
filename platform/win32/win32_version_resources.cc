#include "platform/win32/win32_version_resources.h"

#include <windows.h>

#include <vector>

#include "platform/common/pe_version_reader.h"
#include "text/wide_nls.h"

namespace brevark::platform::win32 {

using text::Wide;

int Win32VersionResources::Read(std::u16string_view path, VersionResource* out) {
  const std::wstring file = Wide(path);
  if (::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? kVersionFileMissing
                                                                          : kVersionNoResource;
  }
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return kVersionNoResource;
  std::vector<BYTE> block(size, 0);
  if (::GetFileVersionInfoW(file.c_str(), 0, size, block.data()) == 0) return kVersionUnreadable;
  // The string tables cannot be listed through VerQueryValueW: they are read from the block
  // that GetFileVersionInfoW delivered, by the rules that read it from a PE file.
  VersionResource resource;
  if (ParseVersionBlock(block, &resource) != 0) return kVersionUnreadable;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  resource.has_fixed_info =
      ::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) != 0 &&
      fixed != nullptr && length >= sizeof(VS_FIXEDFILEINFO);
  if (resource.has_fixed_info) {
    resource.file_version_ms = fixed->dwFileVersionMS;
    resource.file_version_ls = fixed->dwFileVersionLS;
    resource.product_version_ms = fixed->dwProductVersionMS;
    resource.product_version_ls = fixed->dwProductVersionLS;
  }
  WORD* translations = nullptr;
  if (::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                       reinterpret_cast<void**>(&translations), &length) != 0) {
    resource.translations.clear();
    for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2) {
      resource.translations.emplace_back(translations[i], translations[i + 1]);
    }
  }
  *out = std::move(resource);
  return 0;
}

}  // namespace brevark::platform::win32
