// Text-to-number conversion as the runtime's _wtol does it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace brevark::text {

// Leading white space, an optional sign, then decimal digits up to the first other
// character; 0 when there are no digits. Values beyond the 32-bit range saturate.
[[nodiscard]] std::int32_t ToLong(std::u16string_view text);

// Whether ToLong finds a digit in text (after its white space and sign).
[[nodiscard]] bool HoldsNumber(std::u16string_view text);

// A count as this program writes one: decimal digits alone, at most nine of them; nothing
// for any other text (empty, signed, spaced, longer).
[[nodiscard]] std::optional<std::int32_t> ToCount(std::u16string_view text);

}  // namespace brevark::text
