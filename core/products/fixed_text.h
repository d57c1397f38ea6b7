// Reading and writing the fixed-capacity UTF-16 fields of a record. A value that does not
// fit (with its terminator) is refused, never cut.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace brevark::products {

template <std::size_t Capacity>
[[nodiscard]] std::u16string_view FieldText(const char16_t (&field)[Capacity]) {
  return std::u16string_view(field, std::find(field, field + Capacity, u'\0') - field);
}

template <std::size_t Capacity>
[[nodiscard]] bool SetField(char16_t (&field)[Capacity], std::u16string_view value) {
  if (value.size() + 1 > Capacity) return false;
  std::fill(std::copy(value.begin(), value.end(), field), field + Capacity, u'\0');
  return true;
}

}  // namespace brevark::products
