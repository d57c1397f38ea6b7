// Letter rules of the Japanese locale: white space, case-insensitive comparison and
// upper-casing, for letters of every script (Unicode simple case mappings, so a text
// keeps its length in UTF-16 code units).
#pragma once

#include <string>
#include <string_view>

namespace brevark::text {

[[nodiscard]] bool IsWhiteSpace(char16_t c);
[[nodiscard]] std::u16string Trim(std::u16string_view text);
// Trim without a copy: the part of text between its white space.
[[nodiscard]] std::u16string_view TrimView(std::u16string_view text);
[[nodiscard]] std::u16string TrimLeft(std::u16string_view text);
[[nodiscard]] std::u16string TrimRight(std::u16string_view text);

// <0, 0 or >0 as _wcsicmp: code points compared after simple case folding.
[[nodiscard]] int CompareNoCase(std::u16string_view a, std::u16string_view b);
[[nodiscard]] inline bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return CompareNoCase(a, b) == 0;
}

// The text in the form CompareNoCase compares: equal folds for texts that compare equal.
[[nodiscard]] std::u16string FoldCase(std::u16string_view text);

// Upper-cases by code point; unpaired surrogates stay as they are.
[[nodiscard]] std::u16string ToUpper(std::u16string_view text);

}  // namespace brevark::text
