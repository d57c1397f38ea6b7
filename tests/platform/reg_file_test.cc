/*
 * Feeds registry export text, held in memory as bytes, to `ParseRegFile` and `SetRegStrings` and
 * checks the resulting tree or the rewritten bytes. Expected strings are built by `Sz` in the
 * stored UTF-16LE form, and `Value` finds the parsed value to compare with them. The tests that
 * write pass their result back through the parser, so they also depend on parsing being right. Key
 * paths are given without the HKEY_LOCAL_MACHINE prefix, which the tree does not carry.
 */
#include "platform/common/reg_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "text/codepage.h"

namespace brevark::platform::posix {
namespace {

using testing::Utf16LeBytes;

// Null stands for both a missing key and a missing value. The key goes through the tree's
// case-blind `Find`, but the value name must match exactly; the empty name is the default value,
// written `@` in an export. The result points into `tree`, so the tree must outlive it.
const RegistryValue* Value(const RegistryTree& tree, std::u16string_view key,
                           std::u16string_view name) {
  const auto node = tree.Find(key);
  if (!node) return nullptr;
  for (const RegistryValue& v : tree.node(*node).values) {
    if (v.name == name) return &v;
  }
  return nullptr;
}

// The bytes a string value holds: each UTF-16 unit low byte first, then a two-byte terminator.
// `%A%` becomes 25 00 41 00 25 00 00 00, the same bytes as the `Expand` line in `kExport`.
std::vector<std::uint8_t> Sz(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  for (char16_t c : text)
    bytes.insert(bytes.end(),
                 {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>(c >> 8)});
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// One sample for each value form, plus a comment, a value and a key that are deleted after being
// set, and a key in another hive.
constexpr std::u16string_view kExport =
    u"Windows Registry Editor Version 5.00\r\n"
    u"\r\n"
    u"; a comment\r\n"
    u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SNAC]\r\n"
    u"\"InstalledVersion\"=\"10.0.0.0\"\r\n"
    u"@=\"default\"\r\n"
    u"\"Quoted\"=\"say \\\"hi\\\" C:\\\\Path\\\\\"\r\n"
    u"\"Number\"=dword:0000000e\r\n"
    u"\"Expand\"=hex(2):25,00,41,00,25,00,00,00\r\n"
    u"\"Multi\"=hex(7):61,00,00,00,62,00,00,00,\\\r\n"
    u"  00,00\r\n"
    u"\"Bin\"=hex:01,ff\r\n"
    u"\"Gone\"=\"x\"\r\n"
    u"\"Gone\"=-\r\n"
    u"\"表示名\"=\"会計ＸＪ\"\r\n"
    u"\r\n"
    u"[HKEY_CURRENT_USER\\Software\\Elsewhere]\r\n"
    u"\"Ignored\"=\"y\"\r\n"
    u"\r\n"
    u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\r\n"
    u"[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\r\n";

TEST(RegFile, ReadsEveryValueFormInEveryEncoding) {
  const std::string encodings[] = {Utf16LeBytes(kExport, true), text::ToUtf8(kExport),
                                   "\xEF\xBB\xBF" + text::ToUtf8(kExport)};
  for (const std::string& bytes : encodings) {
    const RegParseResult parsed = ParseRegFile(bytes);
    EXPECT_EQ(parsed.status, kRegFileOk);
    const RegistryTree& tree = parsed.tree;
    const auto snac = u"software\\MICROSOFT\\snac";
    ASSERT_NE(Value(tree, snac, u"InstalledVersion"), nullptr);
    EXPECT_EQ(Value(tree, snac, u"InstalledVersion")->data, Sz(u"10.0.0.0"));
    EXPECT_EQ(Value(tree, snac, u"InstalledVersion")->type, kRegSz);
    EXPECT_EQ(Value(tree, snac, u"")->data, Sz(u"default"));
    // The last `\\` before the closing quote is an escaped backslash, so it must not be taken as
    // escaping that quote.
    EXPECT_EQ(Value(tree, snac, u"Quoted")->data, Sz(u"say \"hi\" C:\\Path\\"));
    // A dword is written as a hex number but stored low byte first: 0000000e is 14, so 14, 0, 0,
    // 0.
    EXPECT_EQ(Value(tree, snac, u"Number")->data, (std::vector<std::uint8_t>{14, 0, 0, 0}));
    EXPECT_EQ(Value(tree, snac, u"Number")->type, kRegDword);
    EXPECT_EQ(Value(tree, snac, u"Expand")->type, kRegExpandSz);
    EXPECT_EQ(Value(tree, snac, u"Expand")->data, Sz(u"%A%"));  // not expanded
    EXPECT_EQ(Value(tree, snac, u"Multi")->type, kRegMultiSz);
    // Ten bytes, the last two from the continued line: "a", its terminator, "b", its terminator,
    // and the one that ends the list.
    EXPECT_EQ(Value(tree, snac, u"Multi")->data,
              (std::vector<std::uint8_t>{0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Value(tree, snac, u"Bin")->data, (std::vector<std::uint8_t>{1, 0xFF}));
    EXPECT_EQ(Value(tree, snac, u"Gone"), nullptr);
    EXPECT_EQ(Value(tree, snac, u"表示名")->data, Sz(u"会計ＸＪ"));
    // Only HKEY_LOCAL_MACHINE is kept; a key of the current user must not show up as if it were a
    // machine key.
    EXPECT_FALSE(tree.Find(u"Software\\Elsewhere").has_value());
    EXPECT_FALSE(tree.Find(u"SOFTWARE\\Old").has_value());
  }
}

// Under the REGEDIT4 header the `hex(2)` bytes are single-byte text too: 25,41,25,00 must be
// widened to the same UTF-16 data that the version 5 form spells out in full.
TEST(RegFile, ReadsRegedit4InTheAnsiCodePage) {
  const std::u16string text =
      u"REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\会社]\r\n\"名前\"=\"製品ﾃﾞﾓ\"\r\n"
      u"\"Expand\"=hex(2):25,41,25,00\r\n";
  const RegParseResult parsed = ParseRegFile(text::ToCp932(text));
  EXPECT_EQ(parsed.status, kRegFileOk);
  EXPECT_EQ(Value(parsed.tree, u"SOFTWARE\\会社", u"名前")->data, Sz(u"製品ﾃﾞﾓ"));
  EXPECT_EQ(Value(parsed.tree, u"SOFTWARE\\会社", u"Expand")->data, Sz(u"%A%"));
}

TEST(RegFile, SkipsMalformedLinesAndSaysWhere) {
  const std::u16string text =
      u"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"ok\"=\"1\"\n"
      u"\"unterminated=\"x\n"
      u"\"n\"=dword:123456789\n"
      u"\"h\"=hex:zz\n"
      u"[HKEY_LOCAL_MACHINE\\B\n"
      u"\"after\"=\"2\"\n";
  const RegParseResult parsed = ParseRegFile(text::ToUtf8(text));
  EXPECT_EQ(parsed.status, kRegFileBadLines);
  EXPECT_EQ(parsed.bad_line_count, 4u);
  EXPECT_EQ(parsed.first_bad_line, 4u);
  EXPECT_NE(Value(parsed.tree, u"A", u"ok"), nullptr);
  // The key whose header was broken is not opened: its value does not land in A.
  EXPECT_EQ(Value(parsed.tree, u"A", u"after"), nullptr);
}

TEST(RegFile, WithoutHeaderIsNoExport) {
  // The three NULs need their length given; otherwise the string would end at the first one and
  // repeat the empty case.
  for (const std::string& bytes : {std::string(""), std::string("[HKEY_LOCAL_MACHINE\\A]\n"),
                                   std::string("\xFF\xFE", 2), std::string("\0\0\0", 3)}) {
    const RegParseResult parsed = ParseRegFile(bytes);
    EXPECT_EQ(parsed.status, kRegFileNoHeader);
    // The one key is the root, so nothing was taken from the headerless text.
    EXPECT_EQ(parsed.tree.key_count(), 1u);
  }
}

TEST(RegFile, EnumeratesSubkeysByUpperCasedName) {
  const std::u16string text =
      u"Windows Registry Editor Version 5.00\n"
      u"[HKEY_LOCAL_MACHINE\\K\\b]\n[HKEY_LOCAL_MACHINE\\K\\_x]\n[HKEY_LOCAL_MACHINE\\K\\A]\n"
      u"[HKEY_LOCAL_MACHINE\\K\\C]\n[HKEY_LOCAL_MACHINE\\k\\a]\n";
  const RegParseResult parsed = ParseRegFile(text::ToUtf8(text));
  const RegistryTree& tree = parsed.tree;
  std::vector<std::u16string> names;
  // `_` (0x5F) lies between `Z` and `a`, so comparing by lower case would put `_x` first. Names
  // keep the spelling they were first given: `b` stays lower case, and the later `k\a` does not
  // rename `A`.
  for (auto child : tree.node(*tree.Find(u"K")).children) names.push_back(tree.node(child).name);
  // '_' sorts after the letters once they are upper-cased; "k\a" is the same key as "K\A".
  EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"b", u"C", u"_x"}));
}

TEST(RegFile, SetStringsKeepsEveryOtherLineAndTheEncoding) {
  const std::u16string before =
      u"Windows Registry Editor Version 5.00\r\n\r\n"
      u"; keep me\r\n"
      u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SNAC]\r\n"
      u"\"InstalledVersion\"=\"10.0.0.0\"\r\n"
      u"\"Other\"=hex:01,\\\r\n  02\r\n"
      u"\r\n"
      u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Next]\r\n"
      u"\"Stay\"=\"1\"\r\n";
  // Three cases in one call: a value new to an existing section, a value replaced where it stands
  // although the key path differs in case, and a key that has no section yet.
  const RegStringWrite writes[] = {
      {u"SOFTWARE\\Microsoft\\SNAC", u"_InstalledVersion", u"10.0.0.0"},
      {u"software\\microsoft\\snac", u"InstalledVersion", u"0.0.0.0"},
      {u"SOFTWARE\\New\\Key", u"Name", u"a \"b\" \\c"},
  };
  const std::string after = SetRegStrings(Utf16LeBytes(before, true), writes);
  // The new value goes after the continued `Other` line, not between its two halves, and before
  // the blank line that closes the section. The new key is appended at the end, with quotes and
  // backslashes escaped.
  const std::u16string expected =
      u"Windows Registry Editor Version 5.00\r\n\r\n"
      u"; keep me\r\n"
      u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SNAC]\r\n"
      u"\"InstalledVersion\"=\"0.0.0.0\"\r\n"
      u"\"Other\"=hex:01,\\\r\n  02\r\n"
      u"\"_InstalledVersion\"=\"10.0.0.0\"\r\n"
      u"\r\n"
      u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Next]\r\n"
      u"\"Stay\"=\"1\"\r\n"
      u"\r\n"
      u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\New\\Key]\r\n"
      u"\"Name\"=\"a \\\"b\\\" \\\\c\"\r\n";
  EXPECT_EQ(after, Utf16LeBytes(expected, true));
  const RegParseResult parsed = ParseRegFile(after);
  EXPECT_EQ(Value(parsed.tree, u"SOFTWARE\\New\\Key", u"Name")->data, Sz(u"a \"b\" \\c"));
}

// Deleting `S` also removes `S\K`, and the file is read from top to bottom. Changing `V` in the
// old section would be undone by the deletion below it, so the value has to come in a new section
// after that line.
TEST(RegFile, SetStringsAfterADeletionWritesAFreshSection) {
  const std::u16string before =
      u"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\S\\K]\r\n\"V\"=\"old\"\r\n[-HKEY_LOCAL_MACHINE\\S]\r\n";
  const RegStringWrite write{u"S\\K", u"V", u"new"};
  const std::string after = SetRegStrings(text::ToCp932(before), {&write, 1});
  EXPECT_EQ(after, text::ToCp932(before + u"\r\n[HKEY_LOCAL_MACHINE\\S\\K]\r\n\"V\"=\"new\"\r\n"));
  EXPECT_EQ(Value(ParseRegFile(after).tree, u"S\\K", u"V")->data, Sz(u"new"));
}

TEST(RegFile, SetStringsOnNoFileMakesAVersion5Export) {
  const RegStringWrite write{u"SOFTWARE\\Microsoft\\SNAC", u"InstalledVersion", u"9.0.0.0"};
  const std::string after = SetRegStrings("", {&write, 1});
  // FF FE is the UTF-16LE byte order mark: with no input there is no encoding to keep, so this one
  // is chosen.
  EXPECT_EQ(after.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(
      Value(ParseRegFile(after).tree, u"SOFTWARE\\Microsoft\\SNAC", u"InstalledVersion")->data,
      Sz(u"9.0.0.0"));
}

}  // namespace
}  // namespace brevark::platform::posix

namespace brevark::platform::posix {
namespace {

// The input ends in a backslash with no line break. Text appended straight after it could be read
// as the rest of the broken line, and the new section and value would be lost.
TEST(RegFile, SetStringsIsNotSwallowedByAContinuationMark) {
  const std::string before = text::ToUtf8(
      u"Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\S]\r\n\"broken\\");
  const RegStringWrite write{u"S", u"V", u"1"};
  const RegParseResult parsed = ParseRegFile(SetRegStrings(before, {&write, 1}));
  // Must stop the test on null, since the next line dereferences the same lookup.
  ASSERT_NE(Value(parsed.tree, u"S", u"V"), nullptr);
  EXPECT_EQ(Value(parsed.tree, u"S", u"V")->data, Sz(u"1"));
}

}  // namespace
}  // namespace brevark::platform::posix
