#include "core/odbcenv/driver_inventory.h"

#include <array>

#include "core/common/registry_values.h"
#include "text/format.h"
#include "text/letters.h"
#include "text/number.h"

namespace brevark::odbcenv {
namespace {

using S = CSQLConnectSetting;

constexpr std::size_t kFirstSize = 2500;
constexpr int kTries = 10;

}  // namespace

std::optional<std::vector<std::u16string>> ReadInstalledDrivers(platform::Odbc& odbc) {
  // The size is a 16-bit count, so doubling wraps past 65535, as the installer's does.
  std::uint16_t size = kFirstSize;
  // The sizes tried are 2500, 5000, 10000, 20000, 40000, then 80000 wrapped to 14464, 28928,
  // 57856, 50176 and 34816. The largest buffer is therefore 57856 characters, and the size never
  // becomes 0 within these tries.
  for (int attempt = 0; attempt < kTries; ++attempt, size = static_cast<std::uint16_t>(size * 2)) {
    std::vector<char16_t> buffer(size, u'\0');
    std::uint16_t length = 0;
    if (!odbc.GetInstalledDrivers(buffer, &length)) return std::nullopt;
    // A list that reaches the last character may have been cut off, so it is read again with the
    // next size. With 2500 characters, a length of 2499 or more is retried.
    if (length >= size - 1) continue;
    std::vector<std::u16string> names;
    // Each name ends with a NUL and an empty name ends the list: A, NUL, B, NUL, NUL gives A and
    // B. The bounds checks also stop the loop when the final NUL is missing.
    for (std::size_t start = 0; start < buffer.size() && buffer[start] != u'\0';) {
      std::size_t end = start;
      while (end < buffer.size() && buffer[end] != u'\0') ++end;
      names.emplace_back(buffer.data() + start, end - start);
      start = end + 1;
    }
    return names;
  }
  // Running out of tries counts as a failure, which callers can tell from an empty list.
  return std::nullopt;
}

int GetInstalledDrivers(platform::Odbc& odbc, std::vector<std::u16string>& list) {
  if (auto names = ReadInstalledDrivers(odbc)) list = std::move(*names);
  return 0;
}

bool IsDriverInstalled(platform::Odbc& odbc, int kind) {
  const auto names = ReadInstalledDrivers(odbc);
  // This test precedes the one for the default kind, so even ODBCDRIVER_DEFAULT is reported as not
  // installed when the list cannot be read.
  if (!names || kind == S::ODBCDRIVER_UNKNOWN) return false;
  if (kind == S::ODBCDRIVER_DEFAULT) return true;
  const auto name = settings::DriverName(kind);
  if (!name) return false;
  for (const std::u16string& installed : *names) {
    if (text::EqualsNoCase(installed, *name)) return true;
  }
  return false;
}

std::optional<std::u16string> ReadSnacVersion(platform::Registry& registry) {
  platform::RegistryKey key = 0;
  if (registry.OpenKey(u"SOFTWARE\\Microsoft\\SNAC", &key) != 0) return std::nullopt;
  // The value may take at most 260 bytes of the 260-character buffer.
  std::optional<std::u16string> value = common::ReadText(registry, key, u"InstalledVersion", 260);
  registry.CloseKey(key);
  return value;
}

S::tagODBCDriver GetDefaultDriverKind(platform::Ports& ports, int mode) {
  if (mode == 2 && IsDriverInstalled(ports.odbc, S::ODBCDRIVER_ODBC17)) return S::ODBCDRIVER_ODBC17;
  const std::optional<std::u16string> version = ReadSnacVersion(ports.registry);
  // A version that cannot be read counts as 0 and leads to ODBCDRIVER_SQLSERVER. Major 9 gives
  // ODBCDRIVER_SQLNCLI, and 10 and 11 both give ODBCDRIVER_SQLNCLI10.
  const auto major = static_cast<std::uint32_t>(version ? text::ToLong(*version) : 0);
  if (major < 9) return S::ODBCDRIVER_SQLSERVER;
  if (major == 9) return S::ODBCDRIVER_SQLNCLI;
  return S::ODBCDRIVER_SQLNCLI10;
}

S::tagODBCDriver DriverKindOf(const CSQLConnectSetting& setting) {
  // Each kind listed here must have a name, because the loop dereferences it unchecked. A kind
  // left out of the list is reported as ODBCDRIVER_UNKNOWN even if its name matches.
  constexpr std::array<S::tagODBCDriver, 8> kOrder = {
      S::ODBCDRIVER_DEFAULT,   S::ODBCDRIVER_ODBC17,    S::ODBCDRIVER_ODBC13,
      S::ODBCDRIVER_ODBC11,    S::ODBCDRIVER_SQLSERVER, S::ODBCDRIVER_SQLNCLI11,
      S::ODBCDRIVER_SQLNCLI10, S::ODBCDRIVER_SQLNCLI};
  for (S::tagODBCDriver kind : kOrder) {
    if (text::EqualsNoCase(setting.driver(), *settings::DriverName(kind))) return kind;
  }
  return S::ODBCDRIVER_UNKNOWN;
}

S::tagProtocol ProtocolKindOf(const CSQLConnectSetting& setting) {
  constexpr std::array<S::tagProtocol, 4> kOrder = {S::PROTOCOL_DEFAULT, S::PROTOCOL_NP,
                                                    S::PROTOCOL_TCP, S::PROTOCOL_LPC};
  for (S::tagProtocol kind : kOrder) {
    if (text::EqualsNoCase(setting.protocol(), *settings::ProtocolName(kind))) return kind;
  }
  return S::PROTOCOL_UNKNOWN;
}

std::u16string GetPipeName(const CSQLConnectSetting& setting) {
  if (setting.server().empty()) return {};
  // A dot stands for this PC in a pipe name, so "(local)" with instance A gives
  // \\.\pipe\MSSQL$A\sql\query.
  const std::u16string server =
      text::EqualsNoCase(setting.server(), u"(local)") ? u"." : setting.server();
  return setting.instance().empty()
             ? text::Format(u"\\\\%s\\pipe\\sql\\query", {server})
             : text::Format(u"\\\\%s\\pipe\\MSSQL$%s\\sql\\query", {server, setting.instance()});
}

}  // namespace brevark::odbcenv
