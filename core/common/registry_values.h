// Registry reads of discovery: into zeroed buffers of fixed size, a value that does not
// fit counting as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace brevark::common {

// A text value read into a zeroed buffer of 260 units, allowing the value size_bytes of it:
// the text up to its terminator.
[[nodiscard]] std::optional<std::u16string> ReadText(platform::Registry& registry,
                                                     platform::RegistryKey key,
                                                     std::u16string_view name,
                                                     std::uint32_t size_bytes = 520);

// A number read into 4 bytes.
[[nodiscard]] std::optional<std::uint32_t> ReadNumber(platform::Registry& registry,
                                                      platform::RegistryKey key,
                                                      std::u16string_view name);

}  // namespace brevark::common
