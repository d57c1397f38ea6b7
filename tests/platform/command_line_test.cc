/*
 * Runs the argument splitter and the reference expander over tables of input and expected output.
 * Both work on plain strings, and the expander gets its values from a lookup passed in, so the
 * real environment plays no part.
 */
#include "platform/common/command_line.h"

#include <gtest/gtest.h>

namespace brevark::platform::posix {
namespace {

// Backslashes count only before a quote: two and a quote give one backslash and end the quoting,
// while \\x keeps both.
TEST(CommandLine, SplitsArgumentsAsTheWindowsRuntime) {
  const std::pair<std::u16string, std::vector<std::u16string>> cases[] = {
      {u"a b\tc", {u"a", u"b", u"c"}},
      {u"\"a b\" c", {u"a b", u"c"}},
      {u"a\\b \\\\x", {u"a\\b", u"\\\\x"}},
      {u"\"a\\\"b\"", {u"a\"b"}},
      {u"\"a\\\\\" b", {u"a\\", u"b"}},
      {u"x\"y z\"w", {u"xy zw"}},
      {u"  ", {}},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(SplitArguments(line), expected);
}

// A percent sign that fails to close a known name may still open the next one.
TEST(CommandLine, ExpandsKnownReferencesOnly) {
  const auto lookup = [](std::u16string_view name) -> std::optional<std::u16string> {
    if (name == u"SystemRoot") return u"C:\\Windows";
    if (name == u"EMPTY") return u"";
    return std::nullopt;
  };
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"%SystemRoot%\\System32\\cmd.exe", u"C:\\Windows\\System32\\cmd.exe"},
      {u"a%EMPTY%b", u"ab"},
      {u"%Unknown%\\x", u"%Unknown%\\x"},
      {u"100%", u"100%"},
      {u"%%SystemRoot%", u"%C:\\Windows"},
      {u"%Unknown%SystemRoot%", u"%UnknownC:\\Windows"},
      {u"no references", u"no references"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ExpandReferences(text, lookup), expected);
}

}  // namespace
}  // namespace brevark::platform::posix
