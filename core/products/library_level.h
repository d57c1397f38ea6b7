// The library level of a product: the version band of the shared library KXL.dll beside
// its program file.
#pragma once

#include <map>
#include <string>

#include "core/products/file_version.h"
#include "core/products/product.h"
#include "platform/ports.h"

namespace brevark::products {

using Level = products::CProduct::CONNECTSETTING_SUPPORT;

// "%s\KXL.dll" in the program file's folder. 0; -1 for no program path (out untouched).
int GetLibraryPath(const products::tagProductsEx& product, std::u16string& out);

// <0, 0 or >0 as version is earlier than, equal to or later than reference.
[[nodiscard]] int CompareFileVersions(const FileVersionNumbers& reference,
                                      const FileVersionNumbers& version);

// The level of each library path read so far in a run (exact text, letter case included).
using LibraryLevelCache = std::map<std::u16string, Level>;

// The level from the library's version, kept per library path in the run's cache; a library
// whose version cannot be read is SUPPORT_UNKNOWN and is read again next time.
[[nodiscard]] Level GetConnectSettingSupport(platform::VersionResources& versions,
                                             LibraryLevelCache& levels,
                                             const products::tagProductsEx& product);

}  // namespace brevark::products
