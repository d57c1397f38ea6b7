/*
 * Builds ODBC connection strings, choosing the kind of login by whether a user name is given and
 * passing each value through OdbcValue, so that its characters cannot be taken for syntax.
 */
#include "core/connect/connection_string.h"

#include "text/format.h"

namespace brevark::connect {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::u16string OdbcValue(std::u16string_view value) {
  // An unbraced ';' would end the value early. The empty check guards front() and back().
  const bool braced = value.find_first_of(u";{}") != std::u16string_view::npos ||
                      (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back())));
  if (!braced) return std::u16string(value);
  std::u16string out = u"{";
  for (char16_t c : value) {
    out.push_back(c);
    // The password "a;b}c" becomes "{a;b}}c}"; a single '}' would close the value.
    if (c == u'}') out.push_back(u'}');
  }
  out.push_back(u'}');
  return out;
}

std::u16string BuildConnectionString(std::u16string_view driver, std::u16string_view server,
                                     std::u16string_view user, std::u16string_view password,
                                     std::u16string_view database) {
  // Without a user the Windows login is used and a password passed in is ignored.
  if (user.empty()) {
    return text::Format(u"DRIVER=%s;Server=%s;Trusted_Connection=Yes;Database=%s",
                        {OdbcValue(driver), OdbcValue(server), OdbcValue(database)});
  }
  return text::Format(u"DRIVER=%s;Server=%s;Trusted_Connection=No;UID=%s;PWD=%s;Database=%s",
                      {OdbcValue(driver), OdbcValue(server), OdbcValue(user), OdbcValue(password),
                       OdbcValue(database)});
}

}  // namespace brevark::connect
