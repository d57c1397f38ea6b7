#include "platform/win32/win32_odbc.h"

#include <windows.h>
#include <sql.h>
#include <sqlext.h>

#include "platform/win32/wide.h"

namespace brevark::platform::win32 {
namespace {

using GetInstalledDriversFunction = BOOL(WINAPI*)(LPWSTR, WORD, WORD*);

// The installer library, resolved once: a PC without it has no driver list.
GetInstalledDriversFunction InstalledDriversFunction() {
  static const GetInstalledDriversFunction function = [] {
    const HMODULE installer = ::LoadLibraryW(L"odbccp32.dll");
    return installer == nullptr
               ? nullptr
               : reinterpret_cast<GetInstalledDriversFunction>(
                     reinterpret_cast<void*>(::GetProcAddress(installer, "SQLGetInstalledDriversW")));
  }();
  return function;
}

std::u16string Text(const SQLWCHAR* text, std::size_t capacity) {
  std::u16string out;
  for (std::size_t i = 0; i < capacity && text[i] != 0; ++i) out.push_back(static_cast<char16_t>(text[i]));
  return out;
}

}  // namespace

bool Win32Odbc::GetInstalledDrivers(std::vector<char16_t>& buffer, std::uint16_t* length) {
  const GetInstalledDriversFunction function = InstalledDriversFunction();
  if (function == nullptr) return false;
  WORD delivered = 0;
  if (function(reinterpret_cast<LPWSTR>(buffer.data()), static_cast<WORD>(buffer.size()), &delivered) == 0) {
    return false;
  }
  *length = delivered;
  return true;
}

short Win32Odbc::AllocEnv(OdbcHandle* environment) {
  SQLHENV handle = SQL_NULL_HENV;
  const SQLRETURN result = ::SQLAllocEnv(&handle);
  *environment = reinterpret_cast<OdbcHandle>(handle);
  return result;
}

short Win32Odbc::AllocConnect(OdbcHandle environment, OdbcHandle* connection) {
  SQLHDBC handle = SQL_NULL_HDBC;
  const SQLRETURN result = ::SQLAllocConnect(reinterpret_cast<SQLHENV>(environment), &handle);
  *connection = reinterpret_cast<OdbcHandle>(handle);
  return result;
}

short Win32Odbc::DriverConnect(OdbcHandle connection, std::u16string_view connection_string) {
  std::wstring in = Wide(connection_string);
  SQLWCHAR out[1024] = {};
  SQLSMALLINT out_length = 0;
  return ::SQLDriverConnectW(reinterpret_cast<SQLHDBC>(connection), nullptr,
                             reinterpret_cast<SQLWCHAR*>(in.data()), static_cast<SQLSMALLINT>(in.size()),
                             out, 1024, &out_length, SQL_DRIVER_NOPROMPT);
}

short Win32Odbc::Error(OdbcHandle environment, OdbcHandle connection, OdbcDiagnostic* diagnostic) {
  SQLWCHAR state[6] = {};
  SQLWCHAR message[513] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT message_length = 0;
  const SQLRETURN result =
      ::SQLErrorW(reinterpret_cast<SQLHENV>(environment), reinterpret_cast<SQLHDBC>(connection),
                  SQL_NULL_HSTMT, state, &native, message, 513, &message_length);
  if (result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO) {
    diagnostic->state = Text(state, 6);
    diagnostic->native = native;
    diagnostic->message = Text(message, 513);
  }
  return result;
}

short Win32Odbc::Disconnect(OdbcHandle connection) {
  return ::SQLDisconnect(reinterpret_cast<SQLHDBC>(connection));
}

void Win32Odbc::FreeConnect(OdbcHandle connection) {
  ::SQLFreeConnect(reinterpret_cast<SQLHDBC>(connection));
}

void Win32Odbc::FreeEnv(OdbcHandle environment) { ::SQLFreeEnv(reinterpret_cast<SQLHENV>(environment)); }

}  // namespace brevark::platform::win32
