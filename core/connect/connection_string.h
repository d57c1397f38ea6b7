// The connection strings of the test connection, in the ODBC connection-string syntax.
#pragma once

#include <string>
#include <string_view>

namespace brevark::connect {

// A value with a ';', '{' or '}', or with a blank at either end, is braced and its '}'
// doubled; any other value stands as it is.
[[nodiscard]] std::u16string OdbcValue(std::u16string_view value);

// "DRIVER=..;Server=..;Trusted_Connection=No;UID=..;PWD=..;Database=.." with a user name,
// "DRIVER=..;Server=..;Trusted_Connection=Yes;Database=.." without one. server is the
// Server value whole, protocol prefix included.
[[nodiscard]] std::u16string BuildConnectionString(std::u16string_view driver,
                                                   std::u16string_view server,
                                                   std::u16string_view user,
                                                   std::u16string_view password,
                                                   std::u16string_view database);

}  // namespace brevark::connect
