#include "tools/run/credentials_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"
#include "text/codepage.h"

namespace brevark::tools {
namespace {

std::optional<CredentialsFile> Read(const testing::TempDir& folder, std::string_view bytes,
                                    std::string* error) {
  const std::filesystem::path file = folder.path() / "credentials.ini";
  testing::WriteFile(file, bytes);
  std::filesystem::permissions(
      file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  return ReadCredentialsFile(file, error);
}

// Read as Notepad opens a file: a byte-order mark decides; without one, UTF-8 when the bytes
// are well-formed UTF-8, else the PC's code page. Each gives the same sign-in.
TEST(CredentialsFile, ReadsTheEncodingsPeopleSaveIn) {
  const std::u16string text = u"[給与XJ]\r\nUser=経理\r\nPassword=kx-pass\r\n";
  const std::string utf8 = text::ToUtf8(text);
  const struct {
    const char* encoding;
    std::string bytes;
  } cases[] = {
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8},
      {"UTF-8 without a mark (Notepad since 2019)", utf8},
      {"UTF-16LE with its mark", testing::Utf16LeBytes(text, true)},
      {"code page 932", text::ToCp932(text)},
  };
  const testing::TempDir folder;
  for (const auto& c : cases) {
    std::string error;
    const auto file = Read(folder, c.bytes, &error);
    ASSERT_TRUE(file) << c.encoding << ": " << error;
    ASSERT_TRUE(file->sign_ins.contains(u"給与XJ")) << c.encoding;
    EXPECT_EQ(file->sign_ins.at(u"給与XJ").user, u"経理") << c.encoding;
    EXPECT_EQ(file->sign_ins.at(u"給与XJ").password, u"kx-pass") << c.encoding;
  }
}

// The borderline of the guess: code page 932 is never taken for UTF-8 (its lead bytes meet
// ASCII or bytes no UTF-8 lead takes), nor are UTF-8's overlong and surrogate forms; ASCII
// reads the same either way.
TEST(CredentialsFile, TellsCodePage932FromUtf8) {
  const testing::TempDir folder;
  for (const std::u16string name : {u"給与XJ", u"会計XJ ネットワーク", u"販売ｶﾅ", u"表示", u"ソ"}) {
    std::string error;
    const auto file = Read(folder, text::ToCp932(u"[" + name + u"]\r\nUser=u\r\n"), &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->sections, std::vector<std::u16string>{name}) << text::ToUtf8(name);
  }
  // "\xC0\xAF" is an overlong "/", "\xED\xA0\x80" a surrogate: code page 932 reads them.
  for (const std::string& bytes :
       {std::string("[A\xC0\xAF]\r\nUser=u\r\n"), std::string("[A\xED\xA0\x80]\r\nUser=u\r\n")}) {
    std::string error;
    const auto file = Read(folder, bytes, &error);
    ASSERT_TRUE(file) << error;
    ASSERT_EQ(file->sections.size(), 1u);
    EXPECT_EQ(file->sections[0], text::FromCp932(bytes.substr(1, bytes.find(']') - 1)));
  }
  std::string error;
  const auto ascii = Read(folder, "[KX]\r\nUser=admin\r\nPassword=p;}\r\n", &error);
  ASSERT_TRUE(ascii) << error;
  EXPECT_EQ(ascii->sign_ins.at(u"KX").password, u"p;}");
}

// A section without User= concerns its product alone; a section twice refuses the file,
// since the profile rules would read one and leave the other unread.
TEST(CredentialsFile, ASectionsProblemIsItsOwnAndASectionTwiceRefusesTheFile) {
  const testing::TempDir folder;
  std::string error;
  const auto file =
      Read(folder,
           text::ToCp932(u"[会計XJ]\r\nPassword=x\r\n[給与XJ]\r\nUser=kx_user\r\nPassword=y\r\n"),
           &error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->sections, (std::vector<std::u16string>{u"会計XJ", u"給与XJ"}));
  EXPECT_EQ(file->unusable.at(u"会計XJ"), u"資格情報ファイルの [会計XJ] に User= がありません。");
  EXPECT_FALSE(file->sign_ins.contains(u"会計XJ"));
  EXPECT_TRUE(file->sign_ins.contains(u"給与XJ"));

  EXPECT_FALSE(Read(folder, "[KX]\r\nUser=a\r\n[kx]\r\nUser=b\r\n", &error));
  EXPECT_EQ(error, "資格情報ファイルに [kx] が 2 回あります。");
}

}  // namespace
}  // namespace brevark::tools
