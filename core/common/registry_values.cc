#include "core/common/registry_values.h"

#include <algorithm>
#include <array>

namespace brevark::common {

std::optional<std::u16string> ReadText(platform::Registry& registry, platform::RegistryKey key,
                                       std::u16string_view name, std::uint32_t size_bytes) {
  std::array<char16_t, 260> buffer{};
  if (registry.QueryValue(key, name, buffer.data(),
                          std::min<std::uint32_t>(size_bytes, sizeof buffer)) != 0) {
    return std::nullopt;
  }
  std::u16string_view text(buffer.data(), buffer.size());
  return std::u16string(text.substr(0, text.find(u'\0')));
}

std::optional<std::uint32_t> ReadNumber(platform::Registry& registry, platform::RegistryKey key,
                                        std::u16string_view name) {
  std::array<std::uint8_t, 4> bytes{};
  if (registry.QueryValue(key, name, bytes.data(), sizeof bytes) != 0) return std::nullopt;
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace brevark::common
