// brevark-report --registry KEY: a key's values and subkeys as the program sees them.
#pragma once

#include <ostream>
#include <string_view>

#include "platform/registry.h"

namespace brevark::tools {

// KEY is below HKEY_LOCAL_MACHINE, with or without "HKLM\" in front. Returns the exit code.
int ReportRegistry(platform::Registry& registry, std::u16string_view key, std::ostream& out);

}  // namespace brevark::tools
