// Conversions between UTF-16 and the byte encodings the machine's files use: code page
// 932 (Windows' own Shift_JIS table) and UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace brevark::text {

// A character that code page 932 cannot hold, an unpaired surrogate among them, becomes '?'.
[[nodiscard]] std::string ToCp932(std::u16string_view text);
// A byte sequence that is not code page 932 becomes a replacement character: U+FFFD, or
// with Windows' own table code page 932's default character U+30FB.
[[nodiscard]] std::u16string FromCp932(std::string_view bytes);

// Unpaired surrogates and malformed UTF-8 become U+FFFD.
[[nodiscard]] std::string ToUtf8(std::u16string_view text);
[[nodiscard]] std::u16string FromUtf8(std::string_view bytes);

}  // namespace brevark::text
