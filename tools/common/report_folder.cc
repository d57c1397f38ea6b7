#include "tools/common/report_folder.h"

namespace brevark::tools {

std::optional<std::u16string> ReportFileName(std::u16string_view computer_name) {
  if (computer_name.empty() || computer_name.front() == u'.') return std::nullopt;
  for (const char16_t c : computer_name) {
    if (c < 0x20 || c == 0x7F ||
        std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) {
      return std::nullopt;
    }
  }
  return std::u16string(computer_name) + u".json";
}

bool IsLeftoverOf(std::string_view prefix, std::string_view file_name) {
  constexpr std::string_view kEnd = ".tmp";
  if (!file_name.starts_with(prefix) || !file_name.ends_with(kEnd)) return false;
  const std::string_view number =
      file_name.substr(prefix.size(), file_name.size() - prefix.size() - kEnd.size());
  return !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace brevark::tools
