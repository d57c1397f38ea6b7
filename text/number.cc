#include "text/number.h"

#include <limits>

#include "text/letters.h"

namespace brevark::text {
namespace {

// Where the digits start: past leading white space and one sign.
std::size_t DigitsStart(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsWhiteSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  return i;
}

}  // namespace

bool HoldsNumber(std::u16string_view text) {
  const std::size_t i = DigitsStart(text);
  return i < text.size() && text[i] >= u'0' && text[i] <= u'9';
}

std::int32_t ToLong(std::u16string_view text) {
  std::size_t i = DigitsStart(text);
  const bool negative = i > 0 && text[i - 1] == u'-';
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Clamping in each round keeps the next multiplication within 64 bits however many digits
    // follow: 99999999999 stays at 2147483648, which ends as 2147483647, or as -2147483648 after a
    // minus.
    if (value > kMax + 1) value = kMax + 1;  // enough to know it saturates either way
  }
  if (negative) value = -value;
  if (value > kMax) return static_cast<std::int32_t>(kMax);
  if (value < kMin) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ToCount(std::u16string_view text) {
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of(u"0123456789") != std::u16string_view::npos) {
    return std::nullopt;
  }
  return ToLong(text);
}

}  // namespace brevark::text
