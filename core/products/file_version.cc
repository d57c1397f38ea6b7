#include "core/products/file_version.h"

#include "text/format.h"

namespace brevark::products {

int GetFileVersionNumbers(platform::VersionResources& versions,
                          std::optional<std::u16string_view> path, FileVersionNumbers* out) {
  if (!path) return -1;
  platform::VersionResource resource;
  const int result = versions.Read(*path, &resource);
  if (result != 0) return result;
  if (!resource.has_fixed_info) return -231;
  if (out != nullptr) {
    *out = {static_cast<int>(resource.file_version_ms >> 16),
            static_cast<int>(resource.file_version_ms & 0xFFFF),
            static_cast<int>(resource.file_version_ls >> 16),
            static_cast<int>(resource.file_version_ls & 0xFFFF)};
  }
  return 0;
}

void AppendVersionToTitle(platform::Ports& ports, common::MainWindow& window) {
  const std::u16string path = ports.system.ProgramPath().substr(0, 260);
  if (path.empty()) return;
  FileVersionNumbers version;
  if (GetFileVersionNumbers(ports.versions, path, &version) != 0 || version.major == 0) return;
  window.SetCaption(window.Caption() +
                    text::Format(u" (Ver.%d.%d.%d.%d)",
                                 {version.major, version.minor, version.build, version.revision}));
}

}  // namespace brevark::products
