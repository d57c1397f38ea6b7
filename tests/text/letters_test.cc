/*
 * Pins trimming, comparison without case and upper-casing of UTF-16 text in several scripts. Each
 * test walks a table, and the inputs include empty strings, unpaired surrogates and characters
 * outside the basic plane.
 */
#include "text/letters.h"

#include <gtest/gtest.h>

namespace brevark::text {
namespace {

TEST(Letters, TrimRemovesUnicodeWhiteSpaceAtBothEnds) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"  (LOCAL) ", u"(LOCAL)"},
      {u"\t\r\n x \v\f", u"x"},
      {u"\u3000SRV01\u3000", u"SRV01"},  // ideographic space
      {u"\u00A0a b\u00A0", u"a b"},
      {u"   ", u""},
      {u"", u""},
      {u"a\u200Bb", u"a\u200Bb"},  // zero-width space is not white space
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(Trim(input), expected);
  EXPECT_EQ(TrimLeft(u"  a  "), u"a  ");
  EXPECT_EQ(TrimRight(u"  a  "), u"  a");
}

TEST(Letters, CompareNoCaseFoldsEveryScript) {
  struct Case {
    std::u16string a, b;
    int sign;
  };
  const Case cases[] = {
      {u"SQL Server", u"sql server", 0},
      {u"(local)", u"(LOCAL)", 0},
      {u"ＡＢＣ", u"ａｂｃ", 0},  // full-width Latin
      {u"ΣΊΣΥΦΟΣ", u"σίσυφοσ", 0},
      {u"Привет", u"пРИВЕТ", 0},
      {u"デモ", u"デモ", 0},
      {u"デモ", u"ﾃﾞﾓ", -1},  // width is not case
      {u"a", u"b", -1},
      {u"b", u"A", 1},
      {u"ab", u"a", 1},
      {u"", u"a", -1},
      {u"\U0001F600", u"\U0001F600", 0},
      {u"\xD800", u"\xD800", 0},  // unpaired surrogates compare as themselves
  };
  for (const Case& c : cases) {
    const int result = CompareNoCase(c.a, c.b);
    // Only the sign of the result counts: the subtraction turns a 7 into 1 - 0 = 1 and a -7 into 0
    // - 1 = -1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
    // FoldCase has to agree with the comparison: two folded texts are equal exactly where
    // CompareNoCase gives 0.
    EXPECT_EQ(FoldCase(c.a) == FoldCase(c.b), c.sign == 0);
  }
}

TEST(Letters, ToUpperKeepsLengthAndUpperCasesEveryScript) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"kaikei xj", u"KAIKEI XJ"},
      {u"ｘｊ会計", u"ＸＪ会計"},
      {u"straße", u"STRAßE"},  // simple mapping: one code point stays one
      {u"ёлка", u"ЁЛКА"},
      {u"ﾃﾞﾓ saas", u"ﾃﾞﾓ SAAS"},
      {u"a\xDC00z", u"A\xDC00Z"},
      {u"\U00010428", u"\U00010400"},  // Deseret, outside the basic plane
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(ToUpper(input), expected);
    // Writing ß as SS would turn the six units of straße into seven; the Deseret letter is two
    // units before and after.
    EXPECT_EQ(ToUpper(input).size(), input.size());
  }
}

}  // namespace
}  // namespace brevark::text
