// The shared connection settings file, "TARNIK\Linkwright\Setting.ini" in the common
// application-data folder: [Settings] Count, and [Setting_0] ... with SQLServer,
// SQLInstance, Driver and Protocol.
#pragma once

#include <string>
#include <vector>

#include "core/settings/connect_setting.h"
#include "core/settings/run_context.h"
#include "platform/ports.h"

namespace brevark::settings {

[[nodiscard]] std::u16string GetConnectSettingPath(platform::SystemFacts& system);

// The file's settings, each local server widened into one setting per local server name.
int LoadConnectSettings(platform::Ports& ports, const std::vector<std::u16string>& local_names,
                        std::vector<CSQLConnectSetting>& list);
// The file's settings as stored.
int LoadConnectSettingsRaw(platform::Ports& ports, std::vector<CSQLConnectSetting>& list);

// Stores one setting's driver in the file as the file is at this moment (it is read
// again first, so what another program stored since the load stays): every section that
// holds the same setting gets its Driver, or, when none does, the setting is added as the
// section after the last one counted (a local server as "(local)") and Count grows by one.
// Every other line, section and value stays byte for byte. 0, also when nothing needed
// writing; r - 1000 when the folder cannot be made, r - 2000 when it cannot be opened to
// every user; kNotASettingsFile when the file is there but cannot be read, or holds no
// [Settings] with a Count that is a number (then it is not written); -3101, -3111, -3121,
// -3131 or -3141 for the first key (Count, SQLServer, SQLInstance, Driver, Protocol) that
// could not be written, and then nothing is written. Before the first write of a process
// the file as it was is copied to Brevark's backup folder.
inline constexpr int kNotASettingsFile = -3100;
[[nodiscard]] int SaveConnectSetting(RunContext& run, const CSQLConnectSetting& setting);

// "C:\ProgramData\TARNIK\BrevarkBackup": where the copies before a save and the records of
// the changes are kept, beside the log folder rather than in it.
[[nodiscard]] std::u16string GetSettingsBackupFolder(platform::SystemFacts& system);

}  // namespace brevark::settings
