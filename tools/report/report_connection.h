// brevark-report --drivers: the installed ODBC drivers. --test INDEX [DRIVER]: the test
// connection of one product through one driver or each of its candidates, changing nothing.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "core/app/brevark_app.h"
#include "platform/ports.h"

namespace brevark::tools {

int ReportDrivers(platform::Ports& ports, std::ostream& out);

// The likely cause of a failed test, from its SQL state class and message.
[[nodiscard]] std::string LikelyCause(std::u16string_view state, std::u16string_view message);

// in: where the sign-in of a Corvel-authentication product is read from (the terminal
// without echo, or standard input when that is no terminal).
int ReportTestConnection(app::CBrevarkApp& app, const std::string& index, const std::string* driver,
                         std::istream& in, bool in_is_terminal, std::ostream& out);

}  // namespace brevark::tools
