#include "tools/run/credentials_file.h"

#include <algorithm>

#include "core/connect/sign_in.h"
#include "platform/common/profile_document.h"
#include "text/codepage.h"
#include "text/format.h"
#include "text/letters.h"
#include "tools/run/run_texts.h"

namespace brevark::tools {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Whether the bytes are well-formed UTF-8 (no overlong form, surrogate or code past
// U+10FFFF), as Notepad tells a file without a mark: Japanese in code page 932 never is,
// since its lead bytes are followed by ASCII or by bytes that no UTF-8 lead may take.
bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      low = c == 0xE0 ? 0xA0 : 0x80;
      high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      low = c == 0xF0 ? 0x90 : 0x80;
      high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    if (second < low || second > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// A UTF-8 file with its mark, as UTF-16LE with its mark, which the profile rules read.
std::string AsUtf16Le(std::string_view utf8) {
  std::u16string text = text::FromUtf8(utf8);
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    // Low byte first: U+8CC7 becomes C7 8C.
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  std::fill(text.begin(), text.end(), u'\0');
  return bytes;
}

}  // namespace

std::optional<CredentialsFile> ReadCredentialsFile(const std::filesystem::path& path,
                                                   std::string* error) {
  if (path.empty()) {
    *error = Reason(kCredentialsNameEmpty);
    return std::nullopt;
  }
  std::optional<std::string> bytes = ReadPrivateFile(path, error);
  if (!bytes) return std::nullopt;
  std::string& text = *bytes;
  // As Notepad opens a file: a mark decides; without one, UTF-8 when the bytes are, else
  // the PC's code page (an ASCII file reads the same either way).
  const bool utf8_marked = text.starts_with(kUtf8Mark);
  if (utf8_marked || (!text.starts_with("\xFF\xFE") && IsUtf8(text))) {
    std::string converted =
        AsUtf16Le(std::string_view(text).substr(utf8_marked ? kUtf8Mark.size() : 0));
    std::fill(text.begin(), text.end(), '\0');
    text.swap(converted);
  }
  const auto document = platform::ProfileDocument::Parse(text);
  std::fill(text.begin(), text.end(), '\0');
  if (document.status() != platform::kProfileOk) {
    *error = Reason(kCredentialsNotParsed, {kCredentialsEncodings});
    return std::nullopt;
  }
  CredentialsFile file;
  for (const std::u16string& product : document.SectionNames()) {
    // The profile rules would read the first of two and leave the other unread.
    if (std::any_of(file.sections.begin(), file.sections.end(), [&](const std::u16string& seen) {
          return text::EqualsNoCase(seen, product);
        })) {
      *error = Reason(kCredentialsTwice, {product});
      return std::nullopt;
    }
    file.sections.push_back(product);
    const auto user = document.Find(product, u"User");
    const auto password = document.Find(product, u"Password");
    if (!user || user->empty()) {
      file.unusable[product] = text::Format(kCredentialsNoUser, {product});
      continue;
    }
    file.sign_ins[product] = {std::u16string(*user), std::u16string(password.value_or(u""))};
  }
  return file;
}

}  // namespace brevark::tools
