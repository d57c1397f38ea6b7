// The case rules over ICU (Linux).
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "text/letters.h"

namespace brevark::text {
namespace {

// Reads the code point at i (an unpaired surrogate is its own code point) and advances i.
UChar32 NextCodePoint(std::u16string_view text, std::size_t& i) {
  UChar32 c = text[i++];
  if (U16_IS_LEAD(c) && i < text.size() && U16_IS_TRAIL(text[i])) {
    c = U16_GET_SUPPLEMENTARY(c, text[i++]);
  }
  return c;
}

void Append(std::u16string& out, UChar32 c) {
  if (c <= 0xFFFF) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    out.push_back(static_cast<char16_t>(U16_LEAD(c)));
    out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
  }
}

}  // namespace

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const UChar32 ca = u_foldCase(NextCodePoint(a, i), U_FOLD_CASE_DEFAULT);
    const UChar32 cb = u_foldCase(NextCodePoint(b, j), U_FOLD_CASE_DEFAULT);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// ASCII letters, most of what is compared, are mapped here; the rest by ICU's tables.
std::u16string FoldCase(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const char16_t c = text[i]; c < 0x80) {
      out.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c);
      ++i;
      continue;
    }
    Append(out, u_foldCase(NextCodePoint(text, i), U_FOLD_CASE_DEFAULT));
  }
  return out;
}

std::u16string ToUpper(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const char16_t c = text[i]; c < 0x80) {
      out.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c);
      ++i;
      continue;
    }
    Append(out, u_toupper(NextCodePoint(text, i)));
  }
  return out;
}

}  // namespace brevark::text
