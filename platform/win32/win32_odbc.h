// The ODBC port over the system's driver manager (odbc32) and installer (odbccp32, looked
// up when first used).
#pragma once

#include "platform/common/odbc_driver_manager.h"

namespace brevark::platform::win32 {

class Win32Odbc final : public OdbcDriverManager {
 public:
  bool GetInstalledDrivers(std::vector<char16_t>& buffer, std::uint16_t* length) override;
};

}  // namespace brevark::platform::win32
