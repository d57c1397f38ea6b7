#include "core/products/library_level.h"

#include "core/products/fixed_text.h"
#include "text/format.h"

namespace brevark::products {

int GetLibraryPath(const products::tagProductsEx& product, std::u16string& out) {
  const std::u16string_view exe = products::FieldText(product.szExePath);
  if (exe.empty()) return -1;
  const std::size_t last = exe.rfind(u'\\');
  std::u16string_view folder =
      last == std::u16string_view::npos ? std::u16string_view() : exe.substr(0, last);
  while (!folder.empty() && folder.back() == u'\\') folder.remove_suffix(1);
  out = text::Format(u"%s\\KXL.dll", {folder});
  return 0;
}

int CompareFileVersions(const FileVersionNumbers& reference, const FileVersionNumbers& version) {
  if (version.major != reference.major) return version.major - reference.major;
  if (version.minor != reference.minor) return version.minor - reference.minor;
  if (version.build != reference.build) return version.build - reference.build;
  return version.revision - reference.revision;
}

Level GetConnectSettingSupport(platform::VersionResources& versions, LibraryLevelCache& levels,
                               const products::tagProductsEx& product) {
  std::u16string path;
  if (GetLibraryPath(product, path) != 0) return Level::SUPPORT_UNKNOWN;
  if (const auto cached = levels.find(path); cached != levels.end()) {
    return cached->second;
  }
  FileVersionNumbers version;
  if (GetFileVersionNumbers(versions, path, &version) != 0) return Level::SUPPORT_UNKNOWN;
  Level level = Level::SUPPORT_BEFORE_3_0_40;
  if (CompareFileVersions({4, 0, 5, 0}, version) >= 0) {
    level = Level::SUPPORT_4_0_5;
  } else if (CompareFileVersions({3, 0, 43, 0}, version) >= 0) {
    level = Level::SUPPORT_3_0_43;
  } else if (CompareFileVersions({3, 0, 40, 0}, version) >= 0) {
    level = Level::SUPPORT_3_0_40;
  }
  levels.emplace(path, level);
  return level;
}

}  // namespace brevark::products
