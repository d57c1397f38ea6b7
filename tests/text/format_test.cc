/*
 * Checks Format against a table of format strings, arguments and the exact text expected, covering
 * widths, signs, hexadecimal, literal percent signs and missing arguments.
 */
#include "text/format.h"

#include <gtest/gtest.h>

namespace brevark::text {
namespace {

TEST(Format, DirectivesAsTheRuntimeWritesThem) {
  struct Case {
    std::u16string format;
    std::u16string expected;
    // The array behind each list lives as long as cases only because cases is initialised in place
    // with braces; Case objects copied into a container that outlives it would point at freed
    // arguments.
    std::initializer_list<FormatArg> args;
  };
  // The sign counts towards the width: -5 under %04d is "-005", and under %02d it already fills
  // both places. 2147483648 does not fit a 32-bit int and comes out as -2147483648.
  const Case cases[] = {
      {u"開始[%s]", u"開始[会計XJ]", {u"会計XJ"}},
      {u"[%d]", u"[-1000]", {-1000}},
      {u"%d.%02d", u"5.01", {5, 1}},
      {u"%d.%02d.%02d", u"4.05.100", {4, 5, 100}},
      {u"%02d", u"-5", {-5}},
      {u"%04d", u"-005", {-5}},
      {u"\\StringFileInfo\\%04x%04x\\%s",
       u"\\StringFileInfo\\041104b0\\ProductName",
       {0x411, 0x4B0, u"ProductName"}},
      {u"%u", u"4294967295", {-1}},
      {u"%X", u"FFFE", {0xFFFE}},
      {u"%d", u"-2147483648", {static_cast<long long>(2147483648LL)}},  // int wraps
      {u"\t%s\t%s\n", u"\tA\t\n", {u"A", u""}},
      {u"100%%", u"100%", {}},
      {u"%s", u"%d", {u"%d"}},         // an argument is never a format
      {u"[%d][%s]", u"[7][%s]", {7}},  // a missing argument leaves the directive
      {u"%5s|%-5s|", u"   ab|ab   |", {u"ab", u"ab"}},
      {u"%s", u"-12", {-12}},
      {u"%", u"%", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format(c.format, c.args), c.expected)
        << std::string(c.format.begin(), c.format.end());
  }
}

}  // namespace
}  // namespace brevark::text
