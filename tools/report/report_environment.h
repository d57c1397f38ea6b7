// brevark-report with no arguments: the lines a start writes to the log, then the
// assessment the run would make. --json: the same facts as one JSON document.
#pragma once

#include <ostream>

#include "platform/ports.h"

namespace brevark::tools {

int ReportEnvironment(platform::Ports& ports, std::ostream& out);
int ReportEnvironmentJson(platform::Ports& ports, std::ostream& out);

}  // namespace brevark::tools
