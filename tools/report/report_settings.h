// brevark-report --settings: the settings file as stored, as the program widens it, and
// the copies kept before Brevark changed it.
#pragma once

#include <ostream>

#include "platform/ports.h"
#include "tools/common/report_host.h"

namespace brevark::tools {

int ReportSettings(ReportHost& host, std::ostream& out);

}  // namespace brevark::tools
