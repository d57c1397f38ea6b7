#include "tools/run/report_folder.h"

namespace brevark::tools {

std::optional<std::u16string> ReportFileName(std::u16string_view computer_name) {
  if (computer_name.empty() || computer_name.front() == u'.') return std::nullopt;
  for (const char16_t c : computer_name) {
    if (c < 0x20 || c == 0x7F || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) {
      return std::nullopt;
    }
  }
  return std::u16string(computer_name) + u".json";
}

}  // namespace brevark::tools
