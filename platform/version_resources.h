// Version resources of program files (.exe, .dll).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brevark::platform {

inline constexpr int kVersionFileMissing = -101;
inline constexpr int kVersionNoResource = -201;
inline constexpr int kVersionUnreadable = -221;

struct VersionStringTable {
  std::u16string name;  // language and code page in hex, as stored ("041104b0")
  std::vector<std::pair<std::u16string, std::u16string>> strings;
};

struct VersionResource {
  bool has_fixed_info = false;
  std::uint32_t file_version_ms = 0;
  std::uint32_t file_version_ls = 0;
  std::uint32_t product_version_ms = 0;
  std::uint32_t product_version_ls = 0;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> translations;  // language, code page
  std::vector<VersionStringTable> string_tables;

  // A string by its sub-block name, "\StringFileInfo\041104b0\ProductName" (names match
  // without regard to case, as VerQueryValueW matches them).
  [[nodiscard]] std::optional<std::u16string> QueryString(std::u16string_view sub_block) const;
};

class VersionResources {
 public:
  virtual ~VersionResources() = default;
  // 0, kVersionFileMissing, kVersionNoResource or kVersionUnreadable.
  [[nodiscard]] virtual int Read(std::u16string_view path, VersionResource* out) = 0;
};

}  // namespace brevark::platform
