#include "core/settings/connect_setting.h"

#include <array>

#include "text/format.h"
#include "text/letters.h"

namespace brevark::settings {
namespace {

// Indexed by tagODBCDriver, so the order must follow the enum. The first two entries are empty:
// unknown and default have no driver name.
constexpr std::array<std::u16string_view, 9> kDriverNames = {
    u"",
    u"",
    u"SQL Server",
    u"SQL Native Client",
    u"SQL Server Native Client 10.0",
    u"SQL Server Native Client 11.0",
    u"ODBC Driver 11 for SQL Server",
    u"ODBC Driver 13 for SQL Server",
    u"ODBC Driver 17 for SQL Server",
};
constexpr std::array<std::u16string_view, 5> kProtocolNames = {u"", u"", u"np", u"tcp", u"lpc"};

std::u16string Stored(OptionalText text) { return text ? text::Trim(*text) : std::u16string(); }

}  // namespace

std::optional<std::u16string_view> DriverName(int kind) {
  if (kind < CSQLConnectSetting::ODBCDRIVER_DEFAULT ||
      kind >= static_cast<int>(kDriverNames.size())) {
    return std::nullopt;
  }
  return kDriverNames[static_cast<std::size_t>(kind)];
}

std::optional<std::u16string_view> ProtocolName(int kind) {
  if (kind < 1 || kind >= static_cast<int>(kProtocolNames.size())) return std::nullopt;
  return kProtocolNames[static_cast<std::size_t>(kind)];
}

CSQLConnectSetting::CSQLConnectSetting(OptionalText server, OptionalText instance) {
  (void)SetAll(server, instance, std::nullopt, std::nullopt);
}

int CSQLConnectSetting::SetServer(OptionalText text) {
  if (!text) return -1;
  std::u16string trimmed = text::Trim(*text);
  if (trimmed.empty()) return -2;
  server_ = std::move(trimmed);
  return 0;
}

int CSQLConnectSetting::SetInstance(OptionalText text) {
  instance_ = Stored(text);
  return 0;
}

int CSQLConnectSetting::SetDriver(OptionalText text) {
  driver_ = Stored(text);
  return 0;
}

// A kind without a name clears the driver, just as the default kind does.
int CSQLConnectSetting::SetDriverKind(tagODBCDriver kind) {
  return SetDriver(DriverName(kind).value_or(u""));
}

int CSQLConnectSetting::SetProtocol(OptionalText text) {
  protocol_ = Stored(text);
  return 0;
}

int CSQLConnectSetting::ClearProtocol() { return SetProtocol(u""); }

int CSQLConnectSetting::SetServerInstance(OptionalText text) {
  if (!text) return -1;
  const std::u16string copy(*text);
  if (copy.empty()) return -2;
  const std::size_t backslash = copy.rfind(u'\\');
  const std::u16string server =
      backslash == std::u16string::npos ? copy : copy.substr(0, backslash);
  const std::u16string instance =
      backslash == std::u16string::npos ? std::u16string() : copy.substr(backslash + 1);
  if (const int result = SetServer(server); result != 0) return result;
  return SetInstance(instance);
}

int CSQLConnectSetting::SetAll(OptionalText server, OptionalText instance, OptionalText driver,
                               OptionalText protocol) {
  // A braced list is evaluated from left to right, so all four setters run, in this order, before
  // a result is looked at.
  const int results[4] = {SetServer(server), SetInstance(instance), SetDriver(driver),
                          SetProtocol(protocol)};
  for (int step = 0; step < 4; ++step) {
    // A server of none gives -1 - 100 = -101, and a blank one gives -102.
    if (results[step] != 0) return results[step] - 100 * (step + 1);
  }
  return 0;
}

std::u16string CSQLConnectSetting::GetKey() const {
  return instance_.empty() ? server_ : text::Format(u"%s\\%s", {server_, instance_});
}

bool CSQLConnectSetting::IsLocalServer(const std::vector<std::u16string>& local_names) const {
  if (server_.empty()) return false;
  for (const std::u16string& name : local_names) {
    if (text::EqualsNoCase(server_, name)) return true;
  }
  return false;
}

bool IsSameSetting(const CSQLConnectSetting& a, const CSQLConnectSetting& b,
                   const std::vector<std::u16string>& local_names) {
  if (b.IsLocalServer(local_names)) {
    return a.IsLocalServer(local_names) && text::EqualsNoCase(a.instance(), b.instance());
  }
  return text::EqualsNoCase(a.GetKey(), b.GetKey());
}

}  // namespace brevark::settings
