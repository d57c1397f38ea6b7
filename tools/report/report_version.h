// brevark-report --version FILE: a program file's four version numbers and ProductName.
#pragma once

#include <ostream>
#include <string_view>

#include "platform/ports.h"

namespace brevark::tools {

// FILE is a Windows path of the machine or a host path. Returns the exit code.
int ReportVersion(platform::VersionResources& versions, std::u16string_view windows_path,
                  std::ostream& out);

}  // namespace brevark::tools
