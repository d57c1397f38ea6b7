#include "tools/run/credentials_file.h"

#include <algorithm>

#include "core/connect/sign_in.h"
#include "platform/common/profile_document.h"
#include "text/codepage.h"
#include "tools/run/run_texts.h"

namespace brevark::tools {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Whether the bytes are UTF-8 with at least one character beyond ASCII: such a text read in
// code page 932 gives other names than the file's writer wrote.
bool LooksLikeUtf8(std::string_view bytes) {
  bool beyond_ascii = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = c < 0x80           ? 1
                               : (c >> 5) == 0x6  ? 2
                               : (c >> 4) == 0xE  ? 3
                               : (c >> 3) == 0x1E ? 4
                                                  : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    beyond_ascii = beyond_ascii || length > 1;
    i += length;
  }
  return beyond_ascii;
}

// A UTF-8 file with its mark, as UTF-16LE with its mark, which the profile rules read.
std::string AsUtf16Le(std::string_view utf8) {
  std::u16string text = text::FromUtf8(utf8);
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  std::fill(text.begin(), text.end(), u'\0');
  return bytes;
}

}  // namespace

std::optional<SignIns> ReadCredentialsFile(const std::filesystem::path& path, std::string* error) {
  if (path.empty()) {
    *error = Reason(kCredentialsNameEmpty);
    return std::nullopt;
  }
  std::optional<std::string> bytes = ReadPrivateFile(path, error);
  if (!bytes) return std::nullopt;
  std::string& text = *bytes;
  if (text.starts_with(kUtf8Mark)) {
    std::string converted = AsUtf16Le(std::string_view(text).substr(kUtf8Mark.size()));
    std::fill(text.begin(), text.end(), '\0');
    text.swap(converted);
  } else if (!text.starts_with("\xFF\xFE") && LooksLikeUtf8(text)) {
    std::fill(text.begin(), text.end(), '\0');
    *error = Reason(kCredentialsUtf8WithoutMark, {kCredentialsEncodings});
    return std::nullopt;
  }
  const auto document = platform::ProfileDocument::Parse(text);
  std::fill(text.begin(), text.end(), '\0');
  if (document.status() != platform::kProfileOk) {
    *error = Reason(kCredentialsNotParsed, {kCredentialsEncodings});
    return std::nullopt;
  }
  SignIns sign_ins;
  for (const std::u16string& product : document.SectionNames()) {
    const auto user = document.Find(product, u"User");
    const auto password = document.Find(product, u"Password");
    if (!user || user->empty()) {
      *error = Reason(kCredentialsNoUser, {product});
      return std::nullopt;
    }
    sign_ins[product] = {std::u16string(*user), std::u16string(password.value_or(u""))};
  }
  return sign_ins;
}

}  // namespace brevark::tools
