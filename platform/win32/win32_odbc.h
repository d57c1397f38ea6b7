// The ODBC port over the system's driver manager (odbc32) and installer (odbccp32, looked
// up when first used).
#pragma once

#include "platform/odbc.h"

namespace brevark::platform::win32 {

class Win32Odbc final : public Odbc {
 public:
  bool GetInstalledDrivers(std::vector<char16_t>& buffer, std::uint16_t* length) override;
  short AllocEnv(OdbcHandle* environment) override;
  short AllocConnect(OdbcHandle environment, OdbcHandle* connection) override;
  short DriverConnect(OdbcHandle connection, std::u16string_view connection_string) override;
  short Error(OdbcHandle environment, OdbcHandle connection, OdbcDiagnostic* diagnostic) override;
  short Disconnect(OdbcHandle connection) override;
  void FreeConnect(OdbcHandle connection) override;
  void FreeEnv(OdbcHandle environment) override;
};

}  // namespace brevark::platform::win32
