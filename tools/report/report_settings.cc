#include "tools/report/report_settings.h"

#include <algorithm>

#include "core/settings/local_servers.h"
#include "core/settings/settings_file.h"
#include "text/codepage.h"

namespace brevark::tools {
namespace {

void PrintList(const char* title, const std::vector<settings::CSQLConnectSetting>& list,
               std::ostream& out) {
  out << title << " (" << list.size() << "):\n";
  for (std::size_t i = 0; i < list.size(); ++i) {
    out << "  [" << i << "] server=" << text::ToUtf8(list[i].server())
        << " instance=" << text::ToUtf8(list[i].instance())
        << " driver=" << text::ToUtf8(list[i].driver())
        << " protocol=" << text::ToUtf8(list[i].protocol()) << "\n";
  }
}

}  // namespace

int ReportSettings(ReportHost& host, std::ostream& out) {
  platform::Ports ports = host.ports();
  out << "Settings file: " << text::ToUtf8(settings::GetConnectSettingPath(ports.system)) << "\n";
  std::vector<settings::CSQLConnectSetting> list;
  (void)settings::LoadConnectSettingsRaw(ports, list);
  PrintList("As stored", list, out);
  (void)settings::LoadConnectSettings(ports, settings::BuildLocalServerNames(ports.system), list);
  PrintList("As the program reads it, local servers widened", list, out);

  const std::u16string backups = settings::GetSettingsBackupFolder(ports.system);
  std::vector<std::string> names;
  for (const std::u16string& name :
       host.FolderNames(backups).value_or(std::vector<std::u16string>())) {
    names.push_back(text::ToUtf8(name));
  }
  std::sort(names.begin(), names.end());
  out << "Copies kept before changes, in " << text::ToUtf8(backups) << " (" << names.size()
      << "):\n";
  for (const std::string& name : names) out << "  " << name << "\n";
  return 0;
}

}  // namespace brevark::tools
