#include "platform/posix/posix_odbc.h"

#include <odbcinst.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "text/codepage.h"

namespace brevark::platform::posix {

PosixOdbc::PosixOdbc(const Machine& machine) {
  // The machine's drivers are those in its own folder, even before it has any: never the
  // host's. Installers started later inherit the setting and register there too.
  std::error_code ec;
  const auto folder = std::filesystem::canonical(machine.OdbcFolder(), ec);
  ::setenv("ODBCSYSINI", (ec ? machine.OdbcFolder() : folder).c_str(), 1);
  installer_file_ = machine.OdbcFolder() / "odbcinst.ini";
}

// The driver names are the sections of odbcinst.ini (the installer leaves out [ODBC]).
// unixODBC's SQLGetInstalledDrivers(W) takes a 16-bit byte count, too small for a long
// list of Japanese names, and its wide form widens each byte with sign extension; the
// profile call takes an int count and gives the UTF-8 bytes, converted here. The caller's
// buffer is filled as the wide form would fill it.
bool PosixOdbc::GetInstalledDrivers(std::vector<char16_t>& buffer, std::uint16_t* length) {
  // A UTF-16 unit takes at most three bytes of UTF-8, so a list that fits the caller's
  // buffer always fits this one.
  std::vector<char> bytes(buffer.size() * 3 + 2, '\0');
  const int delivered = SQLGetPrivateProfileString(nullptr, nullptr, "", bytes.data(),
                                                   static_cast<int>(bytes.size()), "odbcinst.ini");
  std::error_code ec;
  if (delivered < 0 && std::filesystem::exists(installer_file_, ec)) return false;
  if (delivered < 0) bytes.assign(bytes.size(), '\0');  // no file yet: no drivers yet
  if (delivered >= 0 &&
      static_cast<std::size_t>(delivered) >= bytes.size() - 2) {  // cut: ask for more room
    *length = static_cast<std::uint16_t>(buffer.size());
    return true;
  }
  std::u16string names;
  for (std::size_t start = 0; start < bytes.size() && bytes[start] != '\0';) {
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

}  // namespace brevark::platform::posix
