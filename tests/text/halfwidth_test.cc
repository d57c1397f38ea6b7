/*
 * Compares ToHalfWidth with a table of full-width, mixed, already narrow and empty texts.
 */
#include "text/halfwidth.h"

#include <gtest/gtest.h>

namespace brevark::text {
namespace {

TEST(HalfWidth, MapsKatakanaDigitsAndLatinLikeLcMapString) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"５クライアント", u"5ｸﾗｲｱﾝﾄ"},
      {u"１０ｸﾗｲｱﾝﾄ", u"10ｸﾗｲｱﾝﾄ"},
      {u"サポート", u"ｻﾎﾟｰﾄ"},
      {u"ガ", u"ｶﾞ"},
      {u"ピア・ツー・ピア", u"ﾋﾟｱ･ﾂｰ･ﾋﾟｱ"},
      {u"ＸＪ　会計", u"XJ 会計"},  // kanji have no half-width form
      {u"already 10", u"already 10"},
      {u"", u""},
  };
  for (const auto& [input, expected] : cases) {
    const auto mapped = ToHalfWidth(input);
    // The result is an optional, so a missing one has to stop the test before it is dereferenced
    // below.
    ASSERT_TRUE(mapped.has_value());
    EXPECT_EQ(*mapped, expected);
  }
}

}  // namespace
}  // namespace brevark::text
