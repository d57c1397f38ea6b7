// brevark-report with no arguments: the lines a start writes to the log, then the
// assessment the run would make. --json: the same facts as one JSON document.
#pragma once

#include <ostream>

#include "core/app/brevark_app.h"

namespace brevark::tools {

int ReportEnvironment(app::CBrevarkApp& app, std::ostream& out);
int ReportEnvironmentJson(app::CBrevarkApp& app, std::ostream& out);

}  // namespace brevark::tools
