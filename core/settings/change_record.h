// The record of what a run changed, kept beside the copies of Setting.ini so that an undo
// knows what Brevark wrote, whatever became of the log. One file per process that changes
// the PC, "Run-<stamp>[-<n>].ini" in the Backup folder, which only this user, the
// administrators and the system may write:
//   [Record]    Count, Undo (1 when brevark-undo wrote it)
//   [Change_<i>] Kind (Setting or InstalledVersion), SQLServer, SQLInstance, Before, After,
//                Added (1 when a setting was added to the file)
// Each change is recorded before it is made: a change that was not made afterwards still
// holds its Before.
#pragma once

#include <optional>
#include <string>

#include "platform/ports.h"

namespace brevark::settings {

inline constexpr std::u16string_view kChangeOfSetting = u"Setting";
inline constexpr std::u16string_view kChangeOfInstalledVersion = u"InstalledVersion";

struct RecordedChange {
  std::u16string kind;      // kChangeOfSetting or kChangeOfInstalledVersion
  std::u16string server;    // a setting's server and instance, as the file has them
  std::u16string instance;
  std::u16string before;    // the driver, or InstalledVersion (empty: there was none)
  std::u16string after;
  bool added = false;       // the setting was added to the file
};

// "<yyyymmdd>-<hhmmss>" of the local time now: the stamp in the names of the copies and
// records.
[[nodiscard]] std::u16string BackupStamp(platform::SystemFacts& system);

// The Backup folder, made or taken privately (above it, the folders as the log has them);
// nothing when another user owns it or it cannot be made.
[[nodiscard]] std::optional<std::u16string> PrivateBackupFolder(platform::Ports& ports);

// Adds the change to this process's record (named at its first change). 0, or
// kChangeNotRecorded when the record could not be written (logged): the change may still
// be made, but no undo will know of it.
inline constexpr int kChangeNotRecorded = -3200;
[[nodiscard]] int RecordChange(platform::Ports& ports, const RecordedChange& change, bool by_undo = false);

}  // namespace brevark::settings
