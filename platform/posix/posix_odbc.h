// The ODBC port over unixODBC. unixODBC reads ODBCSYSINI once, at its first call: the
// port points it at the machine's odbc folder when it is made, before any call.
#pragma once

#include "platform/common/odbc_driver_manager.h"
#include "platform/posix/machine.h"

namespace brevark::platform::posix {

class PosixOdbc final : public OdbcDriverManager {
 public:
  explicit PosixOdbc(const Machine& machine);

  bool GetInstalledDrivers(std::vector<char16_t>& buffer, std::uint16_t* length) override;

 private:
  std::filesystem::path installer_file_;
};

}  // namespace brevark::platform::posix
