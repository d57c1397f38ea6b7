// printf-style formatting of UTF-16 texts, as the runtime's swprintf does it for the
// directives this program uses: %s %d %i %u %x %X with '-' and '0' flags and a width.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace brevark::text {

class FormatArg {
 public:
  template <typename Integer, typename = std::enable_if_t<std::is_integral_v<Integer>>>
  FormatArg(Integer value) : value_(static_cast<std::int64_t>(value)) {}          // NOLINT
  FormatArg(std::u16string_view value) : value_(value) {}                         // NOLINT
  FormatArg(const std::u16string& value) : value_(std::u16string_view(value)) {}  // NOLINT
  FormatArg(const char16_t* value) : value_(std::u16string_view(value)) {}        // NOLINT

  [[nodiscard]] const std::variant<std::int64_t, std::u16string_view>& value() const {
    return value_;
  }

 private:
  std::variant<std::int64_t, std::u16string_view> value_;
};

// Texts in the arguments are never read as formats. A directive without an argument is
// copied as written; a number given for %s is written in decimal, a text for %d as it is.
[[nodiscard]] std::u16string Format(std::u16string_view format,
                                    std::initializer_list<FormatArg> args);

}  // namespace brevark::text
