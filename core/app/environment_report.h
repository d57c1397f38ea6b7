// The report of the machine's state that opens each start's log section: start time,
// products, installed drivers, the settings file as stored, the Native Client version.
// Each section is its lines; the log writes them, the report tool prints them.
#pragma once

#include <string>
#include <vector>

#include "core/app/run_id.h"
#include "core/products/product.h"
#include "core/settings/run_context.h"
#include "platform/ports.h"

namespace brevark::app {

using ReportLines = std::vector<std::u16string>;

// The separator, the start's id, and its local time.
[[nodiscard]] ReportLines StartTimeSection(const RunStart& start);
[[nodiscard]] ReportLines ProductSection(settings::RunContext& run,
                                         const std::vector<products::CProduct>& products);
[[nodiscard]] ReportLines DriverSection(platform::Odbc& odbc);
[[nodiscard]] ReportLines ConnectSettingsSection(platform::Ports& ports);
[[nodiscard]] ReportLines SnacVersionSection(platform::Registry& registry);

// One product's line: name and version, sign-in mode, server, driver.
[[nodiscard]] std::u16string ProductLine(settings::RunContext& run,
                                         const products::tagProductsEx& product);

// The five sections in the order a start writes them.
[[nodiscard]] ReportLines EnvironmentReport(const RunStart& start, settings::RunContext& run,
                                            const std::vector<products::CProduct>& products);

}  // namespace brevark::app
