#include "core/products/server_location.h"

#include "core/products/fixed_text.h"
#include "text/format.h"
#include "text/letters.h"

namespace brevark::products {
namespace {

constexpr std::size_t kProfileBuffer = 260;

// Returns false in every case, so a caller can give the reason and fail in one statement; a null
// reason is skipped.
bool Drop(std::u16string* reason, std::u16string_view why) {
  if (reason != nullptr) *reason = why;
  return false;
}

std::u16string ServerAndInstance(std::u16string_view server, std::u16string_view instance) {
  return instance.empty() ? std::u16string(server) : text::Format(u"%s\\%s", {server, instance});
}

}  // namespace

// Keeps the first backslash of a pair and steps over the second, so three in a row become two and
// a lone one stays.
std::u16string UnescapeBackslashes(std::u16string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'\\') ++i;
  }
  return out;
}

bool LocateDatabaseServer(platform::Ports& ports, tagProductsEx& record,
                          std::u16string* drop_reason) {
  platform::ProfileFiles& profiles = ports.profiles;
  const std::u16string_view install_dir = FieldText(record.szInstallDir);

  std::u16string msetup;
  if (install_dir.starts_with(u"\\\\")) {
    std::u16string server_path =
        profiles.GetString(u"SQL", u"SERVERLONGPATH", u"", kProfileBuffer,
                           text::Format(u"%s\\CLIENT\\DISK1\\Setup.ini", {install_dir}));
    if (server_path.empty()) {
      return Drop(drop_reason, u"CLIENT\\DISK1\\Setup.ini of the share names no SERVERLONGPATH");
    }
    const std::u16string windows = ports.system.WindowsFolder();
    if (!windows.empty()) server_path[0] = windows[0];
    msetup = text::Format(u"%s\\SETUP\\MSetup.reg", {server_path});
  } else {
    msetup = text::Format(u"%s\\SETUP\\MSetup.reg", {install_dir});
  }
  // One read of each file answers its access check and its values.
  const auto msetup_file = profiles.Snapshot(msetup, kProfileBuffer);
  if (!msetup_file->opened()) {
    return Drop(drop_reason, u"no readable " + msetup);
  }

  const std::u16string section =
      text::Format(u"HKEY_CURRENT_USER\\Software\\%s\\%s",
                   {FieldText(record.szCompany), FieldText(record.szSubKey)});
  const std::u16string long_path =
      UnescapeBackslashes(msetup_file->Value(section, u"\"ServerLongPath\""));
  std::u16string server;
  if (record.nForm == FORM_STANDALONE) {
    if (!ports.system.ComputerName(260, &server)) server.clear();
  } else {
    server = msetup_file->Value(section, u"\"ServerName\"");
  }
  // The profile read is cut to 259 units and unescaping only shortens it: the field holds it.
  (void)SetField(record.szServerLongPath, long_path);

  std::u16string setup_server;
  std::u16string instance;
  if (!long_path.empty()) {
    const std::u16string setup_ini =
        long_path.starts_with(u"\\\\") ? text::Format(u"%s\\CLIENT\\DISK1\\Setup.ini", {long_path})
                                       : text::Format(u"%s\\SETUP\\Setup.ini", {long_path});
    const auto setup_file = profiles.Snapshot(setup_ini, kProfileBuffer);
    if (!setup_file->opened()) {
      return Drop(drop_reason, u"no readable " + setup_ini);
    }
    setup_server = text::Trim(setup_file->Value(u"SQL", u"SERVER"));
    if (setup_server.empty()) setup_server = u"(local)";
    instance = text::Trim(setup_file->Value(u"SQL", u"SqlInstanceName"));
  }
  if (ServerAndInstance(setup_server, instance).size() > 100) {
    return Drop(drop_reason, u"the Setup.ini server and instance are longer than 100 characters");
  }
  if (!SetField(record.szSqlServer, ServerAndInstance(server, instance))) {
    return Drop(drop_reason, u"the server and instance are longer than 100 characters");
  }
  return true;
}

}  // namespace brevark::products
