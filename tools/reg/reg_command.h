// The parameter text that Brevark hands the command interpreter for its one registry
// change: "/c reg add HKLM\... /v NAME /t REG_SZ /d "TEXT" /f", several joined by "&".
// Only that is accepted; anything else is refused with the reason.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/common/reg_file.h"

namespace brevark::tools {

struct RegCommandRefusal {
  std::string reason;
};

[[nodiscard]] std::variant<std::vector<platform::RegStringWrite>, RegCommandRefusal>
ParseRegAddCommands(std::u16string_view parameters);

}  // namespace brevark::tools
