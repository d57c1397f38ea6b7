// The driver manager's calls of the ODBC port, the same published API on both back ends
// (Windows' odbc32, unixODBC on Linux); how the installed drivers are listed is each back
// end's own.
#pragma once

#include "platform/odbc.h"

namespace brevark::platform {

class OdbcDriverManager : public Odbc {
 public:
  short AllocEnv(OdbcHandle* environment) override;
  short AllocConnect(OdbcHandle environment, OdbcHandle* connection) override;
  short DriverConnect(OdbcHandle connection, std::u16string_view connection_string) override;
  short Error(OdbcHandle environment, OdbcHandle connection, OdbcDiagnostic* diagnostic) override;
  short Disconnect(OdbcHandle connection) override;
  void FreeConnect(OdbcHandle connection) override;
  void FreeEnv(OdbcHandle environment) override;
};

}  // namespace brevark::platform
