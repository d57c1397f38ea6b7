// The half-width mapping over the system's NLS function (Windows).
#include <windows.h>

#include "text/halfwidth.h"
#include "text/wide_nls.h"

namespace brevark::text {

std::optional<std::u16string> ToHalfWidth(std::u16string_view text) {
  // LCMapStringEx refuses a source length of 0, so an empty text would otherwise come back as
  // nothing instead of as an empty text.
  if (text.empty()) return std::u16string();
  const std::wstring wide = text::Wide(text);
  // With no target buffer the call only returns the length needed, which sizes out.
  const int size = ::LCMapStringEx(L"ja-JP", LCMAP_HALFWIDTH, wide.data(),
                                   static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  ::LCMapStringEx(L"ja-JP", LCMAP_HALFWIDTH, wide.data(), static_cast<int>(wide.size()), out.data(),
                  size, nullptr, nullptr, 0);
  return text::FromWide(out);
}

}  // namespace brevark::text
