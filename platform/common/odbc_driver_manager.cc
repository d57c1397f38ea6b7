/*
 * Forwards the ODBC port's calls to the driver manager, converting handles and text on the way. An
 * environment is allocated first, then a connection in it, and they are released in reverse:
 * disconnect, free the connection, free the environment. Return codes are passed through
 * unchanged, so the caller judges success.
 */
#include "platform/common/odbc_driver_manager.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <string>

namespace brevark::platform {
namespace {

// The casts between char16_t and SQLWCHAR buffers below depend on this.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must take UTF-16");

std::u16string Text(const SQLWCHAR* text, std::size_t capacity) {
  std::u16string out;
  // The capacity bound ends the copy even if no terminator was written.
  for (std::size_t i = 0; i < capacity && text[i] != 0; ++i)
    out.push_back(static_cast<char16_t>(text[i]));
  return out;
}

}  // namespace

short OdbcDriverManager::AllocEnv(OdbcHandle* environment) {
  // Starts as null, so a failed call does not hand back an indeterminate handle.
  SQLHENV handle = SQL_NULL_HENV;
  const SQLRETURN result = ::SQLAllocEnv(&handle);
  *environment = reinterpret_cast<OdbcHandle>(handle);
  return result;
}

short OdbcDriverManager::AllocConnect(OdbcHandle environment, OdbcHandle* connection) {
  SQLHDBC handle = SQL_NULL_HDBC;
  const SQLRETURN result = ::SQLAllocConnect(reinterpret_cast<SQLHENV>(environment), &handle);
  *connection = reinterpret_cast<OdbcHandle>(handle);
  return result;
}

short OdbcDriverManager::DriverConnect(OdbcHandle connection,
                                       std::u16string_view connection_string) {
  // Failing to set it leaves the driver's own wait, as before; the connection is still tried.
  (void)::SQLSetConnectAttrW(
      reinterpret_cast<SQLHDBC>(connection), SQL_ATTR_LOGIN_TIMEOUT,
      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(kLoginTimeoutSeconds)), 0);
  // A copy, because the API takes a non-const pointer; its length is passed along.
  std::u16string in(connection_string);
  SQLWCHAR out[1024] = {};
  SQLSMALLINT out_length = 0;
  // SQL_DRIVER_NOPROMPT and the null window keep the driver from showing a dialog: an incomplete
  // string fails instead.
  return ::SQLDriverConnectW(
      reinterpret_cast<SQLHDBC>(connection), nullptr, reinterpret_cast<SQLWCHAR*>(in.data()),
      static_cast<SQLSMALLINT>(in.size()), out, 1024, &out_length, SQL_DRIVER_NOPROMPT);
}

short OdbcDriverManager::Error(OdbcHandle environment, OdbcHandle connection,
                               OdbcDiagnostic* diagnostic) {
  // Five characters of SQLSTATE and a terminator.
  SQLWCHAR state[6] = {};
  SQLWCHAR message[513] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT message_length = 0;
  const SQLRETURN result =
      ::SQLErrorW(reinterpret_cast<SQLHENV>(environment), reinterpret_cast<SQLHDBC>(connection),
                  SQL_NULL_HSTMT, state, &native, message, 513, &message_length);
  // SQL_SUCCESS_WITH_INFO also covers a message cut to fit the buffer. With any other code the
  // diagnostic keeps its old contents.
  if (result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO) {
    diagnostic->state = Text(state, 6);
    diagnostic->native = native;
    diagnostic->message = Text(message, 513);
  }
  return result;
}

short OdbcDriverManager::Disconnect(OdbcHandle connection) {
  return ::SQLDisconnect(reinterpret_cast<SQLHDBC>(connection));
}

void OdbcDriverManager::FreeConnect(OdbcHandle connection) {
  ::SQLFreeConnect(reinterpret_cast<SQLHDBC>(connection));
}

void OdbcDriverManager::FreeEnv(OdbcHandle environment) {
  ::SQLFreeEnv(reinterpret_cast<SQLHENV>(environment));
}

}  // namespace brevark::platform
