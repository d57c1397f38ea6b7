/*
 * Checks two readers of numbers against tables. ToLong is lenient and gives a number for whatever
 * it gets, while ToCount takes plain digits or gives no value.
 */
#include "text/number.h"

#include <gtest/gtest.h>

namespace brevark::text {
namespace {

TEST(ToLong, ReadsLikeTheRuntime) {
  // Leading blanks, U+3000 among them, are skipped, then one sign is taken, then digits up to the
  // first other character: "3x" is 3 and " - 1" is 0. Values out of range stop at the nearest
  // limit. The lowest is written -2147483647 - 1 because 2147483648 is no int literal.
  const std::pair<std::u16string, std::int32_t> cases[] = {
      {u"3", 3},
      {u"  42", 42},
      {u"\t-7", -7},
      {u"+8", 8},
      {u"3x", 3},
      {u"abc", 0},
      {u"", 0},
      {u"-", 0},
      {u" - 1", 0},
      {u"-2", -2},
      {u"2147483647", 2147483647},
      {u"99999999999", 2147483647},
      {u"-99999999999", -2147483647 - 1},
      {u"2147483648", 2147483647},
      {u"-2147483648", -2147483647 - 1},
      {u"0012", 12},
      {u"\u3000"
       u"5",
       5},
      {u"１２", 0},  // full-width digits are no digits
      {u"000000000000000000000000000000007", 7},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(ToLong(input), expected) << std::string(input.begin(), input.end());
  }
}

TEST(ToCount, TakesDigitsAloneAsThisProgramWritesThem) {
  // Nine digits are the most accepted, so 999999999 passes and 1000000000 does not, though it
  // would fit an int32. Leading zeros are allowed, but blanks and signs are not.
  const std::pair<std::u16string, std::optional<std::int32_t>> cases[] = {
      {u"0", 0},
      {u"12", 12},
      {u"007", 7},
      {u"999999999", 999999999},
      {u"", std::nullopt},
      {u" 1", std::nullopt},
      {u"1 ", std::nullopt},
      {u"+1", std::nullopt},
      {u"-1", std::nullopt},
      {u"1x", std::nullopt},
      {u"１", std::nullopt},
      {u"1000000000", std::nullopt},  // ten digits: more than a count is written with
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(ToCount(input), expected) << std::string(input.begin(), input.end());
  }
}

}  // namespace
}  // namespace brevark::text
