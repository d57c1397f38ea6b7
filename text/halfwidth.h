// The half-width mapping of the Japanese locale (LCMAP_HALFWIDTH): full-width katakana,
// digits, Latin letters, signs and the ideographic space become their half-width forms;
// a voiced katakana becomes the base letter and a separate half-width voicing mark.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brevark::text {

// Nothing when the mapping is not available.
[[nodiscard]] std::optional<std::u16string> ToHalfWidth(std::u16string_view text);

}  // namespace brevark::text
