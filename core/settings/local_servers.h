// The local server names, built from the machine's facts.
#pragma once

#include <string>
#include <vector>

#include "platform/system_facts.h"

namespace brevark::settings {

// "(local)", the computer name read into 16 characters (left out when it cannot be read or
// is empty), ".", "localhost": in this order, "(local)" being the form a local server is
// written in.
[[nodiscard]] std::vector<std::u16string> BuildLocalServerNames(platform::SystemFacts& system);

}  // namespace brevark::settings
