#include "platform/posix/posix_odbc.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "core/text/codepage.h"

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC must use UTF-16 wide characters");

namespace brevark::platform::posix {
namespace {

SQLWCHAR* Wide(char16_t* text) { return reinterpret_cast<SQLWCHAR*>(text); }


std::u16string Text(const SQLWCHAR* text, std::size_t capacity) {
  std::u16string out;
  for (std::size_t i = 0; i < capacity && text[i] != 0; ++i) out.push_back(static_cast<char16_t>(text[i]));
  return out;
}

}  // namespace

PosixOdbc::PosixOdbc(const Machine& machine) {
  std::error_code ec;
  if (std::filesystem::exists(machine.OdbcFolder() / "odbcinst.ini", ec)) {
    const auto folder = std::filesystem::canonical(machine.OdbcFolder(), ec);
    ::setenv("ODBCSYSINI", (ec ? machine.OdbcFolder() : folder).c_str(), 1);
  }
}

// unixODBC's wide form widens the file's bytes one by one (with sign extension), which
// spoils every name that is not ASCII; the narrow form gives the UTF-8 bytes, converted
// here, and the caller's buffer is filled as the wide form would fill it.
bool PosixOdbc::GetInstalledDrivers(std::vector<char16_t>& buffer, std::uint16_t* length) {
  std::vector<char> bytes(65535, '\0');
  WORD delivered = 0;
  if (SQLGetInstalledDrivers(bytes.data(), static_cast<WORD>(bytes.size()), &delivered) == 0) {
    return false;
  }
  if (delivered >= bytes.size() - 1) {  // more than this interface can ever hand over
    *length = static_cast<std::uint16_t>(buffer.size());
    return true;
  }
  std::u16string names;
  for (std::size_t start = 0; start < delivered && bytes[start] != '\0';) {
    const std::size_t end = std::string_view(bytes.data() + start).size() + start;
    names += text::FromUtf8(std::string_view(bytes.data() + start, end - start));
    names.push_back(u'\0');
    start = end + 1;
  }
  names.push_back(u'\0');
  const std::size_t fit = std::min(names.size(), buffer.size());
  std::copy_n(names.begin(), fit, buffer.begin());
  *length = static_cast<std::uint16_t>(fit == names.size() ? names.size() - 1 : fit);
  return true;
}

short PosixOdbc::AllocEnv(OdbcHandle* environment) {
  SQLHENV handle = SQL_NULL_HENV;
  const SQLRETURN result = SQLAllocEnv(&handle);
  *environment = reinterpret_cast<OdbcHandle>(handle);
  return result;
}

short PosixOdbc::AllocConnect(OdbcHandle environment, OdbcHandle* connection) {
  SQLHDBC handle = SQL_NULL_HDBC;
  const SQLRETURN result = SQLAllocConnect(reinterpret_cast<SQLHENV>(environment), &handle);
  *connection = reinterpret_cast<OdbcHandle>(handle);
  return result;
}

short PosixOdbc::DriverConnect(OdbcHandle connection, std::u16string_view connection_string) {
  std::u16string in(connection_string);
  SQLWCHAR out[1024] = {};
  SQLSMALLINT out_length = 0;
  return SQLDriverConnectW(reinterpret_cast<SQLHDBC>(connection), nullptr, Wide(in.data()),
                           static_cast<SQLSMALLINT>(in.size()), out, 1024, &out_length,
                           SQL_DRIVER_NOPROMPT);
}

short PosixOdbc::Error(OdbcHandle environment, OdbcHandle connection, OdbcDiagnostic* diagnostic) {
  SQLWCHAR state[6] = {};
  SQLWCHAR message[513] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT message_length = 0;
  const SQLRETURN result =
      SQLErrorW(reinterpret_cast<SQLHENV>(environment), reinterpret_cast<SQLHDBC>(connection),
                SQL_NULL_HSTMT, state, &native, message, 513, &message_length);
  if (result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO) {
    diagnostic->state = Text(state, 6);
    diagnostic->native = native;
    diagnostic->message = Text(message, 513);
  }
  return result;
}

short PosixOdbc::Disconnect(OdbcHandle connection) {
  return SQLDisconnect(reinterpret_cast<SQLHDBC>(connection));
}

void PosixOdbc::FreeConnect(OdbcHandle connection) {
  SQLFreeConnect(reinterpret_cast<SQLHDBC>(connection));
}

void PosixOdbc::FreeEnv(OdbcHandle environment) { SQLFreeEnv(reinterpret_cast<SQLHENV>(environment)); }

}  // namespace brevark::platform::posix
