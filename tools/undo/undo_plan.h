// What an undo puts back: the drivers Brevark's runs stored in Setting.ini and the Native
// Client version they set, as the runs' records in the Backup folder say (see
// core/settings/change_record.h), where the PC still holds what a run wrote.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/common/main_window.h"
#include "core/settings/run_context.h"
#include "platform/ports.h"
#include "tools/common/report_host.h"

namespace brevark::tools {

// SQLServer, SQLInstance, Driver, Protocol.
using SettingFields = std::array<std::u16string, 4>;

// What the records say of one setting (or of InstalledVersion) since the last undo of it:
// the value before the first run changed it and what the last run wrote.
struct RecordedHistory {
  std::u16string server, instance;  // as the last run left them in the file
  std::u16string section;           // where the last run wrote it (empty in older records)
  std::u16string first_server;      // the server's name before a run renamed it "(local)"
  std::u16string first_before;
  std::u16string last_after;
  bool added = false;           // the first run added the setting to the file
  std::size_t last_record = 0;  // the record of the last change
};

enum class UndoStep {
  kPutBack,       // still what a run wrote: gets the value before it
  kChangedSince,  // someone else changed it since a run wrote it: left
  kAdded,         // a run added it to the file: left, never removed
};

struct SettingChange {
  int section = 0;  // Setting_<section> when the plan was made
  SettingFields now;
  std::u16string earlier_driver;
  std::u16string earlier_server;  // the name to give the server back, when a run renamed it
  RecordedHistory history;        // finds the section again at the write
  UndoStep step = UndoStep::kPutBack;
};

struct UndoPlan {
  std::vector<std::u16string> records;  // the records taken, oldest first
  std::vector<std::u16string> skipped;  // files of the folder that others may have written
  std::string no_record_reason;         // why there is none
  std::vector<SettingChange> settings;
  std::u16string snac_now;                     // InstalledVersion now
  std::optional<std::u16string> snac_earlier;  // what to put back, when a run set it
  UndoStep snac_step = UndoStep::kPutBack;
};

// The plan; nothing, with why in error, when the Backup folder is not private, cannot be
// listed by this user, or a record does not parse whole. Made once the run lock is held:
// what it reads must not change before it is carried out.
[[nodiscard]] std::optional<UndoPlan> MakeUndoPlan(ReportHost& host, platform::Ports& ports,
                                                   std::string* error);

[[nodiscard]] bool HasWork(const UndoPlan& plan);
void WriteUndoPlan(const UndoPlan& plan, std::ostream& out);

// Carries the plan out, each step in the log and, once made, in a record of its own, and what
// became of it in out: 0 done, 1 something was left (someone else changed it since) or a step
// failed.
[[nodiscard]] int CarryOutUndo(const UndoPlan& plan, settings::RunContext& run,
                               common::MainWindow& window, std::ostream& out);

}  // namespace brevark::tools
