// How a product reaches its database: server, instance, driver and protocol, kept as the
// texts the settings file holds (a driver this program does not know is kept as written).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevark::settings {

// "None": no text at all, which is not the empty text.
using OptionalText = std::optional<std::u16string_view>;

class CSQLConnectSetting {
 public:
  // The numbers are part of the contract: other parts compare kinds as plain integers.
  enum tagODBCDriver {
    ODBCDRIVER_UNKNOWN = 0,
    ODBCDRIVER_DEFAULT = 1,
    ODBCDRIVER_SQLSERVER = 2,
    ODBCDRIVER_SQLNCLI = 3,
    ODBCDRIVER_SQLNCLI10 = 4,
    ODBCDRIVER_SQLNCLI11 = 5,
    ODBCDRIVER_ODBC11 = 6,
    ODBCDRIVER_ODBC13 = 7,
    ODBCDRIVER_ODBC17 = 8,
  };
  enum tagProtocol {
    PROTOCOL_UNKNOWN = 0,
    PROTOCOL_DEFAULT = 1,
    PROTOCOL_NP = 2,
    PROTOCOL_TCP = 3,
    PROTOCOL_LPC = 4,
  };

  CSQLConnectSetting() = default;
  // SetAll(server, instance, none, none), its result not reported.
  CSQLConnectSetting(OptionalText server, OptionalText instance);

  [[nodiscard]] const std::u16string& server() const { return server_; }
  [[nodiscard]] const std::u16string& instance() const { return instance_; }
  [[nodiscard]] const std::u16string& driver() const { return driver_; }
  [[nodiscard]] const std::u16string& protocol() const { return protocol_; }

  // Every stored value is trimmed. -1 for none, -2 for a text empty after trimming; the
  // server then keeps its old value.
  int SetServer(OptionalText text);
  int SetInstance(OptionalText text);  // none stores the empty text; always 0
  int SetDriver(OptionalText text);    // as SetInstance
  int SetDriverKind(tagODBCDriver kind);
  int SetProtocol(OptionalText text);  // as SetInstance
  int ClearProtocol();
  // "SERVER\INSTANCE" or "SERVER": -1 for none, -2 for an empty text or a refused server.
  int SetServerInstance(OptionalText text);
  // Each setter in turn, all of them even after a failure; the first failure's code shifted
  // by its step (server -100, instance -200, driver -300, protocol -400).
  int SetAll(OptionalText server, OptionalText instance, OptionalText driver,
             OptionalText protocol);

  // "%s\%s" of server and instance, or the server alone for the default instance.
  [[nodiscard]] std::u16string GetKey() const;
  // Whether the server is one of local_names (without regard to case).
  [[nodiscard]] bool IsLocalServer(const std::vector<std::u16string>& local_names) const;

 private:
  std::u16string server_;
  std::u16string instance_;
  std::u16string driver_;
  std::u16string protocol_;
};

// Whether two settings are the same database's: equal keys, or, for a local server, any
// local server name with an equal instance (without regard to case either way).
[[nodiscard]] bool IsSameSetting(const CSQLConnectSetting& a, const CSQLConnectSetting& b,
                                 const std::vector<std::u16string>& local_names);

[[nodiscard]] std::optional<std::u16string_view> DriverName(int kind);
[[nodiscard]] std::optional<std::u16string_view> ProtocolName(int kind);

}  // namespace brevark::settings
