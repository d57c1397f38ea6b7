// The ODBC port over unixODBC. unixODBC reads ODBCSYSINI once, at its first call: the
// port points it at the machine's odbc folder when it is made, before any call.
#pragma once

#include "platform/odbc.h"
#include "platform/posix/machine.h"

namespace brevark::platform::posix {

class PosixOdbc final : public Odbc {
 public:
  explicit PosixOdbc(const Machine& machine);

  bool GetInstalledDrivers(std::vector<char16_t>& buffer, std::uint16_t* length) override;
  short AllocEnv(OdbcHandle* environment) override;
  short AllocConnect(OdbcHandle environment, OdbcHandle* connection) override;
  short DriverConnect(OdbcHandle connection, std::u16string_view connection_string) override;
  short Error(OdbcHandle environment, OdbcHandle connection, OdbcDiagnostic* diagnostic) override;
  short Disconnect(OdbcHandle connection) override;
  void FreeConnect(OdbcHandle connection) override;
  void FreeEnv(OdbcHandle environment) override;

 private:
  std::filesystem::path installer_file_;
};

}  // namespace brevark::platform::posix
