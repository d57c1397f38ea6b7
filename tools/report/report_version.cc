#include "tools/report/report_version.h"

#include "text/codepage.h"
#include "text/format.h"

namespace brevark::tools {

int ReportVersion(platform::VersionResources& versions, std::u16string_view windows_path,
                  std::ostream& out) {
  platform::VersionResource resource;
  const int result = versions.Read(windows_path, &resource);
  out << "File: " << text::ToUtf8(windows_path) << "\n";
  if (result != 0) {
    out << "Version resource: not read [" << result << "]\n";
    return 1;
  }
  if (!resource.has_fixed_info) {
    out << "Version resource: no fixed version information [-231]\n";
  } else {
    const std::u16string version = text::Format(
        u"%d.%d.%d.%d", {resource.file_version_ms >> 16, resource.file_version_ms & 0xFFFF,
                         resource.file_version_ls >> 16, resource.file_version_ls & 0xFFFF});
    out << "FileVersion: " << text::ToUtf8(version) << "\n";
  }
  if (resource.translations.empty()) {
    out << "ProductName: (no translation)\n";
  } else {
    const auto [language, code_page] = resource.translations.front();
    const auto name = resource.QueryString(
        text::Format(u"\\StringFileInfo\\%04x%04x\\%s", {language, code_page, u"ProductName"}));
    out << "ProductName: " << (name ? text::ToUtf8(*name) : "(none)") << "\n";
  }
  return resource.has_fixed_info ? 0 : 1;
}

}  // namespace brevark::tools
