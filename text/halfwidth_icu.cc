#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

#include "text/halfwidth.h"

namespace brevark::text {

std::optional<std::u16string> ToHalfWidth(std::u16string_view text) {
  // Building the transliterator compiles its rules: done once per process.
  static const std::unique_ptr<icu::Transliterator> transliterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance("Fullwidth-Halfwidth", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  if (!transliterator) return std::nullopt;
  // A copy, because transliterate edits it in place; its length is read afterwards, since it can
  // differ from that of text.
  icu::UnicodeString work(text.data(), static_cast<int32_t>(text.size()));
  transliterator->transliterate(work);
  return std::u16string(work.getBuffer(), static_cast<std::size_t>(work.length()));
}

}  // namespace brevark::text
