#include "tools/run/credentials_file.h"

#include <algorithm>

#include "core/connect/sign_in.h"
#include "text/codepage.h"
#include "platform/common/profile_document.h"

namespace brevark::tools {

std::optional<SignIns> ReadCredentialsFile(const std::filesystem::path& path, std::string* error) {
  if (path.empty()) {
    *error = "the credentials file's name is empty";
    return std::nullopt;
  }
  std::optional<std::string> bytes = ReadPrivateFile(path, error);
  if (!bytes) return std::nullopt;
  std::string& text = *bytes;
  const auto document = platform::ProfileDocument::Parse(text);
  std::fill(text.begin(), text.end(), '\0');
  if (document.status() != platform::kProfileOk) {
    *error = "the credentials file does not parse";
    return std::nullopt;
  }
  SignIns sign_ins;
  for (const std::u16string& product : document.SectionNames()) {
    const auto user = document.Find(product, u"User");
    const auto password = document.Find(product, u"Password");
    if (!user || user->empty()) {
      *error = "the credentials file names no User= for [" + text::ToUtf8(product) + "]";
      return std::nullopt;
    }
    sign_ins[product] = {std::u16string(*user), std::u16string(password.value_or(u""))};
  }
  return sign_ins;
}

}  // namespace brevark::tools
