// The ODBC driver manager and installer, in the calls of the published ODBC API that the
// program makes. Results are ODBC return codes (SQL_SUCCESS 0, SQL_SUCCESS_WITH_INFO 1).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevark::platform {

using OdbcHandle = std::uintptr_t;

inline constexpr short kSqlSuccess = 0;
inline constexpr short kSqlSuccessWithInfo = 1;
inline constexpr short kSqlError = -1;
inline constexpr unsigned kLoginTimeoutSeconds = 15;

struct OdbcDiagnostic {
  std::u16string state;  // five characters
  std::int32_t native = 0;
  std::u16string message;  // at most 512 characters, cut to its buffer
};

class Odbc {
 public:
  virtual ~Odbc() = default;

  // SQLGetInstalledDriversW into buffer (its size is the buffer's, a 16-bit count); false
  // when the call fails. length receives the count the installer delivered.
  [[nodiscard]] virtual bool GetInstalledDrivers(std::vector<char16_t>& buffer,
                                                 std::uint16_t* length) = 0;

  [[nodiscard]] virtual short AllocEnv(OdbcHandle* environment) = 0;
  [[nodiscard]] virtual short AllocConnect(OdbcHandle environment, OdbcHandle* connection) = 0;
  // SQLDriverConnectW without a window and without prompting; the completed string that
  // comes back (into 1024 characters) is not kept. The login time-out is set first to
  // kLoginTimeoutSeconds, the SQL Server drivers' own default, so that every driver gives up
  // on a server that does not answer.
  [[nodiscard]] virtual short DriverConnect(OdbcHandle connection,
                                            std::u16string_view connection_string) = 0;
  // SQLErrorW for the environment and the connection (0: none), the first record.
  [[nodiscard]] virtual short Error(OdbcHandle environment, OdbcHandle connection,
                                    OdbcDiagnostic* diagnostic) = 0;
  virtual short Disconnect(OdbcHandle connection) = 0;
  virtual void FreeConnect(OdbcHandle connection) = 0;
  virtual void FreeEnv(OdbcHandle environment) = 0;
};

}  // namespace brevark::platform
