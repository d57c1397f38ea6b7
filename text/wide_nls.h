// UTF-16 text as the wide strings of the Windows API (wchar_t is 16 bits there); for the
// Windows builds only, as the *_nls.cc rules beside it.
#pragma once

#include <string>
#include <string_view>

namespace brevark::text {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Windows API takes UTF-16");

// A terminated copy for a call that wants a C string.
inline std::wstring Wide(std::u16string_view text) {
  return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

inline std::u16string FromWide(std::wstring_view text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

inline std::u16string FromWide(const wchar_t* text) {
  return text == nullptr ? std::u16string() : FromWide(std::wstring_view(text));
}

}  // namespace brevark::text
