// The shared connection settings file, "TARNIK\Linkwright\Setting.ini" in the common
// application-data folder: [Settings] Count, and [Setting_0] ... with SQLServer,
// SQLInstance, Driver and Protocol.
#pragma once

#include <string>
#include <vector>

#include "core/settings/connect_setting.h"
#include "platform/ports.h"

namespace brevark::settings {

[[nodiscard]] std::u16string GetConnectSettingPath(platform::SystemFacts& system);

// The file's settings, each local server widened into one setting per local server name.
int LoadConnectSettings(platform::Ports& ports, std::vector<CSQLConnectSetting>& list);
// The file's settings as stored.
int LoadConnectSettingsRaw(platform::Ports& ports, std::vector<CSQLConnectSetting>& list);

// Writes the list, local settings folded back into their "(local)" copy, as one change of
// the file. 0; r - 1000 when the folder cannot be made, r - 2000 when it cannot be opened
// to every user; -3101, -3111, -3121, -3131 or -3141 for the first key (Count, SQLServer,
// SQLInstance, Driver, Protocol) that could not be written, and then nothing is written.
// Before the first save of a process the file as it was is copied to Brevark's backup folder.
[[nodiscard]] int SaveConnectSettings(platform::Ports& ports,
                                      const std::vector<CSQLConnectSetting>& list);

// "C:\ProgramData\TARNIK\Brevark\Backup": where the copies before a save are kept.
[[nodiscard]] std::u16string GetSettingsBackupFolder(platform::SystemFacts& system);

}  // namespace brevark::settings
