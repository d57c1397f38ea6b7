// The run of brevark-run over an application whose start got through (the log, the
// products, the settings, the report in the log): what the window's run does, without a
// window, and what became of each product.
#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "core/app/brevark_dlg.h"
#include "tools/run/console_window.h"
#include "tools/run/credentials_file.h"
#include "tools/run/run_result.h"

namespace brevark::tools {

// A product that signs in with its own accounts and has no credentials stays out, untouched,
// with the reason unusable gives for its section (no User=) or that it needs a sign-in.
// With yes the others are treated as the window treats them (under the run lock); a product
// whose database refuses its credentials is left out and the run goes on with the rest.
// The outcomes of the products in the run, then of those left out; nothing when another run
// holds the PC (with yes), and then nothing was changed.
[[nodiscard]] std::optional<std::vector<ProductOutcome>> RunUnattended(
    app::CBrevarkDlg& dialog, ConsoleWindow& window, const CredentialsFile& credentials, bool yes,
    std::ostream& progress);

}  // namespace brevark::tools
