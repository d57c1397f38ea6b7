// Which ODBC drivers the PC has, which one a product without a driver in its setting falls
// back to, and the kinds a setting's texts name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/settings/connect_setting.h"
#include "platform/ports.h"

namespace brevark::odbcenv {

using settings::CSQLConnectSetting;

// The installed driver names in the installer's order; nothing when the installer cannot
// deliver them. Read afresh on every call.
[[nodiscard]] std::optional<std::vector<std::u16string>> ReadInstalledDrivers(platform::Odbc& odbc);

// Replaces list with the installed drivers; leaves it when they are unavailable. Always 0.
int GetInstalledDrivers(platform::Odbc& odbc, std::vector<std::u16string>& list);

[[nodiscard]] bool IsDriverInstalled(platform::Odbc& odbc, int kind);

// mode 2 (library level 4) prefers ODBC Driver 17; then the Native Client's major version.
[[nodiscard]] CSQLConnectSetting::tagODBCDriver GetDefaultDriverKind(platform::Ports& ports,
                                                                     int mode);

// The kind the setting's driver text names (an empty text: ODBCDRIVER_DEFAULT), else UNKNOWN.
[[nodiscard]] CSQLConnectSetting::tagODBCDriver DriverKindOf(const CSQLConnectSetting& setting);
[[nodiscard]] CSQLConnectSetting::tagProtocol ProtocolKindOf(const CSQLConnectSetting& setting);

// "\\SERVER\pipe\MSSQL$INSTANCE\sql\query", "\\SERVER\pipe\sql\query", or "" without a server.
[[nodiscard]] std::u16string GetPipeName(const CSQLConnectSetting& setting);

// The text value InstalledVersion of HKLM\SOFTWARE\Microsoft\SNAC (into 260 bytes), or
// nothing when the key or value cannot be read.
[[nodiscard]] std::optional<std::u16string> ReadSnacVersion(platform::Registry& registry);

}  // namespace brevark::odbcenv
