// The record of what a run changed, kept beside the copies of Setting.ini so that an undo
// knows what Brevark wrote, whatever became of the log. One file per process that changes
// the PC, "Run-<stamp>[-<n>].ini" in the Backup folder, which only this user, the
// administrators and the system may write:
//   [Record]    Count, Undo (1 when brevark-undo wrote it), Sequence (the record's number
//               in the folder, from "Sequence.ini" [Records] Last: records go in its order)
//   [Change_<i>] Kind (Setting or InstalledVersion), SQLServer, SQLInstance, Before, After,
//                Added (1 when a setting was added to the file), Section (the setting's
//                section when it was written), SQLServerAfter (the server's new name, when
//                a local server was renamed "(local)")
// Each change is recorded before it is made: a change that was not made afterwards still
// holds its Before.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/settings/run_context.h"
#include "platform/ports.h"

namespace brevark::settings {

inline constexpr std::u16string_view kChangeOfSetting = u"Setting";
inline constexpr std::u16string_view kChangeOfInstalledVersion = u"InstalledVersion";

struct RecordedChange {
  std::u16string kind;    // kChangeOfSetting or kChangeOfInstalledVersion
  std::u16string server;  // a setting's server and instance, as the file has them
  std::u16string instance;
  std::u16string before;  // the driver, or InstalledVersion (empty: there was none)
  std::u16string after;
  bool added = false;           // the setting was added to the file
  std::u16string section;       // "Setting_<n>" as it was written; empty in older records
  std::u16string server_after;  // the server's name afterwards, when it was renamed
  bool operator==(const RecordedChange&) const = default;
};

// "<yyyymmdd>-<hhmmss>" of the local time now: the stamp in the names of the copies and
// records.
[[nodiscard]] std::u16string BackupStamp(platform::SystemFacts& system);

// The Backup folder, made or taken privately; nothing when another user owns it, when
// another user may remove or rename what the folder above it holds, or it cannot be made.
[[nodiscard]] std::optional<std::u16string> PrivateBackupFolder(platform::Ports& ports);

// Adds the change to this process's record (named at its first change). 0, or
// kChangeNotRecorded when the record could not be written (logged): the change may still
// be made, but no undo will know of it.
inline constexpr int kChangeNotRecorded = -3200;
[[nodiscard]] int RecordChange(RunContext& run, const RecordedChange& change, bool by_undo = false);

// The changes of one write, recorded before it is made. A write planned again (the file
// changed under it) records its new plan in the place of the old one: at holds where the
// first plan's changes went.
[[nodiscard]] int RecordChanges(RunContext& run, std::span<const RecordedChange> changes,
                                bool by_undo, std::optional<std::size_t>& at);

// One record as read back.
struct ChangeRecord {
  std::u16string name;        // the record's path
  std::int32_t sequence = 0;  // 0 in records from before the folder counted them
  bool by_undo = false;
  std::vector<RecordedChange> changes;
};

// The record at path, whole: every change its Count names, each of a known kind; else
// nothing, with why in error ("the record <path> does not parse ..." or "... is cut short").
[[nodiscard]] std::optional<ChangeRecord> ReadChangeRecord(platform::ProfileFiles& profiles,
                                                           std::u16string_view path,
                                                           std::string* error);

}  // namespace brevark::settings
