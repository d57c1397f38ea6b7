/*
 * Exercises the INI document purely in memory: bytes are parsed, values are found or set by
 * section and key, and the result is serialized back. Lookup follows the Windows rules, ignoring
 * case and surrounding blanks and taking the first of duplicates. Lines that are not set keep
 * their exact bytes, including comments, odd line ends and text that cannot be decoded. Input that
 * is damaged still parses and is flagged through the status where a test expects it, while Set
 * refuses names and values that would break the line format.
 */
#include "platform/common/profile_document.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "text/codepage.h"

namespace brevark::platform::posix {
namespace {

using testing::Utf16LeBytes;

// Each line holds one parsing trap: a key before any section, blanks around names and values,
// paired and unpaired quotes, a second equals sign, a line without one, duplicate keys and
// sections, and a last line without a line end.
constexpr std::u16string_view kIni =
    u"; Linkwright\r\n"
    u"stray=before any section\r\n"
    u"[SQL]\r\n"
    u"SERVER = SRV01 \r\n"
    u"  SqlInstanceName=\"  INST1  \"\r\n"
    u"Quoted=\"a\"b\"\r\n"
    u"Half=\"open\r\n"
    u"Empty=\r\n"
    u"Eq=a=b\r\n"
    u"no equals sign\r\n"
    u"\"ServerLongPath\"=\"D:\\\\Apps\\\\Prod\"\r\n"
    u"dup=first\r\n"
    u"DUP=second\r\n"
    u"[ sql ]\r\n"
    u"later=ignored\r\n"
    u"[REG]\r\n"
    u"HEAD=KX\r\n"
    u"名前=値\r\n"
    u"last=no line end";

TEST(ProfileDocument, ReadsWithTheWindowsRules) {
  // The same text is parsed once as code page 932 and once as UTF-16, and both must give the same
  // answers.
  for (const std::string& bytes : {text::ToCp932(kIni), Utf16LeBytes(kIni, true)}) {
    const ProfileDocument doc = ProfileDocument::Parse(bytes);
    EXPECT_EQ(doc.status(), kProfileOk);
    // nullopt means that the key is not found, which differs from a key that is there with an
    // empty value, such as Empty.
    const std::tuple<std::u16string, std::u16string, std::optional<std::u16string>> cases[] = {
        {u"SQL", u"SERVER", u"SRV01"},
        {u"sql", u"server", u"SRV01"},
        {u" SQL ", u" Server ", u"SRV01"},
        {u"SQL", u"SqlInstanceName", u"  INST1  "},  // quotes removed after trimming
        {u"SQL", u"Quoted", u"a\"b"},
        {u"SQL", u"Half", u"\"open"},
        {u"SQL", u"Empty", u""},
        {u"SQL", u"Eq", u"a=b"},
        {u"SQL", u"no equals sign", std::nullopt},
        {u"SQL", u"\"ServerLongPath\"", u"D:\\\\Apps\\\\Prod"},
        {u"SQL", u"dup", u"first"},
        {u"SQL", u"later", std::nullopt},  // a duplicate section is not read
        {u"SQL", u"stray", std::nullopt},
        {u"REG", u"HEAD", u"KX"},
        {u"REG", u"名前", u"値"},
        {u"REG", u"last", u"no line end"},
        {u"Missing", u"HEAD", std::nullopt},
    };
    for (const auto& [section, key, expected] : cases) {
      const auto found = doc.Find(section, key);
      // Presence is checked first, because the values are compared only when one was found.
      ASSERT_EQ(found.has_value(), expected.has_value()) << text::ToUtf8(key);
      if (found) {
        EXPECT_EQ(*found, *expected) << text::ToUtf8(key);
      }
    }
    EXPECT_EQ(doc.Serialize(), bytes);  // untouched, written back byte for byte
  }
}

TEST(ProfileDocument, WritesOnlyWhatIsSetAndKeepsTheRest) {
  const std::string before = text::ToCp932(
      u"; comment\r\n[Linkwright]\r\nCount=1\r\n\r\n[Setting0]\r\nServer=(local)\n\n"
      u"[Other]\r\nx=1");
  ProfileDocument doc = ProfileDocument::Parse(before);
  // The line is rewritten with the caller's spelling of the key, so Count=1 becomes COUNT=2, while
  // the section header keeps its own.
  EXPECT_TRUE(doc.Set(u"linkwright", u"COUNT", u"2"));
  // A new key goes after the section's last line that is not blank, so Driver lands before the
  // empty line. It ends in \r\n even though its neighbour ends in \n.
  EXPECT_TRUE(doc.Set(u"Setting0", u"Driver", u"ODBC Driver 17 for SQL Server"));
  EXPECT_TRUE(doc.Set(u"Setting1", u"Server", u"ＳＲＶ"));
  // x=1 has no line end, so one must be added first or the two entries would run together as
  // x=1y=2.
  EXPECT_TRUE(doc.Set(u"Other", u"y", u"2"));
  EXPECT_EQ(doc.Serialize(),
            text::ToCp932(u"; comment\r\n[Linkwright]\r\nCOUNT=2\r\n\r\n[Setting0]\r\n"
                          u"Server=(local)\nDriver=ODBC Driver 17 for SQL Server\r\n\n"
                          u"[Other]\r\nx=1\r\ny=2\r\n[Setting1]\r\nServer=ＳＲＶ\r\n"));
  EXPECT_EQ(doc.Find(u"Setting1", u"server"), u"ＳＲＶ");
}

// Sections and keys found by name among many, the first of duplicates set, and what was
// added found as well as what was read.
TEST(ProfileDocument, FindsWhatWasReadAndWhatWasAddedAmongMany) {
  // Every section holds k twice in different case, so a lookup that took the later line would
  // return duplicate.
  std::u16string text;
  for (int i = 0; i < 300; ++i) {
    text += u"[S" + text::FromUtf8(std::to_string(i)) + u"]\r\nk=" +
            text::FromUtf8(std::to_string(i)) + u"\r\nK=duplicate\r\n";
  }
  ProfileDocument doc = ProfileDocument::Parse(text::ToCp932(text));
  EXPECT_TRUE(doc.Set(u"s7", u"K", u"set"));
  for (int i = 300; i < 320; ++i) {
    EXPECT_TRUE(doc.Set(u"S" + text::FromUtf8(std::to_string(i)), u"k", u"new"));
    // The lower-case name must find the section that the line before just added, not start another
    // one.
    EXPECT_TRUE(doc.Set(u"s" + text::FromUtf8(std::to_string(i)), u"extra", u"x"));
  }
  for (int i = 0; i < 320; ++i) {
    const std::u16string section = u"S" + text::FromUtf8(std::to_string(i));
    // Section 7 was set, sections below 300 keep their own number as read, and 300 to 319 were
    // added with new.
    const std::u16string expected = i == 7    ? u"set"
                                    : i < 300 ? text::FromUtf8(std::to_string(i))
                                              : u"new";
    EXPECT_EQ(doc.Find(section, u"K"), expected) << i;
    EXPECT_EQ(doc.Find(section, u"extra").has_value(), i >= 300) << i;
  }
  // 300 sections read plus 20 added; a section added twice would raise the count.
  EXPECT_EQ(doc.SectionNames().size(), 320U);
  const std::string written = doc.Serialize();
  EXPECT_NE(written.find("[S7]\r\nK=set\r\nK=duplicate\r\n"), std::string::npos);
  EXPECT_NE(written.find("[S300]\r\nk=new\r\nextra=x\r\n"), std::string::npos);
}

TEST(ProfileDocument, KeepsUtf16AndBytesItCannotDecode) {
  ProfileDocument utf16 = ProfileDocument::Parse(Utf16LeBytes(u"[A]\r\nk=v\r\n", true));
  EXPECT_EQ(utf16.encoding(), ProfileEncoding::kUtf16Le);
  // The emoji lies outside the basic plane and takes two UTF-16 units, which must be written as a
  // pair.
  EXPECT_TRUE(utf16.Set(u"A", u"k", u"😀"));
  EXPECT_EQ(utf16.Serialize(), Utf16LeBytes(u"[A]\r\nk=😀\r\n", true));

  const std::string odd_bytes = "[A]\r\nraw=\x81\xFF\x82\r\nk=v\r\n";  // not cp932
  ProfileDocument ansi = ProfileDocument::Parse(odd_bytes);
  // Setting k must not send the raw line through a decode and encode, which could not give its
  // bytes back.
  EXPECT_TRUE(ansi.Set(u"A", u"k", u"w"));
  EXPECT_EQ(ansi.Serialize(), "[A]\r\nraw=\x81\xFF\x82\r\nk=w\r\n");
}

TEST(ProfileDocument, StandsBadInput) {
  // The length is passed explicitly because a string built from the pointer alone would end at the
  // embedded NUL. The value stops at that NUL, but the next line is still read and the bytes after
  // it are kept.
  const ProfileDocument nul = ProfileDocument::Parse(std::string("[A]\nk=ab\0cd\nz=1\n", 17));
  EXPECT_EQ(nul.status(), kProfileHasNul);
  EXPECT_EQ(nul.Find(u"A", u"k"), u"ab");
  EXPECT_EQ(nul.Find(u"A", u"z"), u"1");
  EXPECT_EQ(nul.Serialize(), std::string("[A]\nk=ab\0cd\nz=1\n", 17));

  // The extra byte leaves half a UTF-16 unit at the end; it is flagged and does not become part of
  // the value.
  const ProfileDocument odd = ProfileDocument::Parse(Utf16LeBytes(u"[A]\nk=v", true) + "x");
  EXPECT_EQ(odd.status(), kProfileOddLength);
  EXPECT_EQ(odd.Find(u"A", u"k"), u"v");

  // A high surrogate with no partner is not valid text, yet it is returned unchanged.
  const ProfileDocument surrogate = ProfileDocument::Parse(Utf16LeBytes(u"[A]\nk=\xD800", true));
  EXPECT_EQ(surrogate.Find(u"A", u"k"), u"\xD800");

  ProfileDocument doc;
  // Each entry would read back as something else: an empty name, a bracket or line break in a
  // section name, a key with an equals sign or a leading bracket, or a value that spills onto a
  // second line.
  for (const auto& [section, key, value] :
       std::initializer_list<std::tuple<std::u16string, std::u16string, std::u16string>>{
           {u"", u"k", u"v"},
           {u"A]", u"k", u"v"},
           {u"A", u"", u"v"},
           {u"A", u"k=", u"v"},
           {u"A", u"[k", u"v"},
           {u"A", u"k", u"line\r\nbreak"},
           {u"A\nB", u"k", u"v"}}) {
    EXPECT_FALSE(doc.Set(section, key, value)) << text::ToUtf8(section + u"/" + key);
  }
  // A refused Set leaves nothing behind, not even the header of a section whose name was valid.
  EXPECT_EQ(doc.Serialize(), "");
}

}  // namespace
}  // namespace brevark::platform::posix
