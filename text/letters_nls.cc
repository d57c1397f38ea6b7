// The case rules over the system's NLS functions (Windows), with the Japanese locale's
// tables. Case-insensitive order is that of _wcsicmp: the lower-case forms compared code
// point by code point (a linguistic comparison would not keep that order).
#include <windows.h>

#include "text/letters.h"
#include "text/wide_nls.h"

namespace brevark::text {
namespace {

std::u16string Mapped(DWORD flags, std::u16string_view text) {
  if (text.empty()) return {};
  const std::wstring wide = text::Wide(text);
  const int size = ::LCMapStringEx(L"ja-JP", flags, wide.data(), static_cast<int>(wide.size()),
                                   nullptr, 0, nullptr, nullptr, 0);
  if (size <= 0) return std::u16string(text);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  ::LCMapStringEx(L"ja-JP", flags, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                  nullptr, nullptr, 0);
  return text::FromWide(out);
}

char32_t NextCodePoint(std::u16string_view text, std::size_t& i) {
  const char32_t c = text[i++];
  if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
    return 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
  }
  return c;
}

}  // namespace

std::u16string FoldCase(std::u16string_view text) { return Mapped(LCMAP_LOWERCASE, text); }

std::u16string ToUpper(std::u16string_view text) { return Mapped(LCMAP_UPPERCASE, text); }

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  const std::u16string fa = FoldCase(a);
  const std::u16string fb = FoldCase(b);
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < fa.size() && j < fb.size()) {
    const char32_t ca = NextCodePoint(fa, i);
    const char32_t cb = NextCodePoint(fb, j);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < fa.size()) return 1;
  if (j < fb.size()) return -1;
  return 0;
}

}  // namespace brevark::text
