// brevark-report --settings: the settings file as stored, as the program widens it, and
// the copies kept before Brevark changed it.
#pragma once

#include <ostream>

#include "platform/ports.h"
#include "platform/posix/machine.h"

namespace brevark::tools {

int ReportSettings(platform::Ports& ports, const platform::posix::Machine& machine,
                   std::ostream& out);

}  // namespace brevark::tools
