// brevark-report --products: every product record with every field by name, in list order,
// and every App Paths entry that is no product, with why.
#pragma once

#include <ostream>

#include "platform/ports.h"

namespace brevark::tools {

int ReportProducts(platform::Ports& ports, std::ostream& out);

}  // namespace brevark::tools
