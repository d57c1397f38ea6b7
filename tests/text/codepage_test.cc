#include "text/codepage.h"

#include <gtest/gtest.h>

#include "tests/support/system_under_test.h"

namespace brevark::text {
namespace {

using testing::CurrentSystem;
using testing::System;

TEST(Cp932, UsesWindowsTableWithQuestionMarkForTheRest) {
  const std::pair<std::u16string, std::string> cases[] = {
      {u"～", "\x81\x60"},  // U+FF5E, Windows' wave dash
      {u"－", "\x81\x7C"},  // U+FF0D
      {u"①", "\x87\x40"},   // NEC special row
      {u"髙", "\xFB\xFC"},  // IBM extension
      {u"〜", "?"},         // U+301C has no place in Windows' table
      // One character, one question mark; Wine writes one for each of its two code units.
      {u"😀", CurrentSystem() == System::kWine ? "??" : "?"},
      {u"ｱ", "\xB1"},  // half-width katakana are single bytes
      {u"開始[A]\t%d\r\n", "\x8A\x4A\x8E\x6E[A]\t%d\r\n"},
      {u"a\xD800z", "a?z"},  // an unpaired surrogate
      {u"", ""},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(ToCp932(input), expected);
}

TEST(Cp932, DecodesWhatItEncodes) {
  const std::u16string text = u"製品：会計XJ ﾃﾞﾓ ①～髙";
  EXPECT_EQ(FromCp932(ToCp932(text)), text);
  // A lead byte alone: ICU's replacement character, or code page 932's own default
  // character (U+30FB) from Windows' table.
  EXPECT_EQ(FromCp932("\x81"), CurrentSystem() == System::kLinux ? u"\uFFFD" : u"\u30FB");
}

TEST(Utf8, RoundTripsAndReplacesWhatIsBroken) {
  EXPECT_EQ(FromUtf8(ToUtf8(u"接続設定：😀")), u"接続設定：😀");
  EXPECT_EQ(ToUtf8(u"a\xDC00"), "a\xEF\xBF\xBD");
  EXPECT_EQ(FromUtf8("a\xFF"), u"a\uFFFD");
}

}  // namespace
}  // namespace brevark::text
