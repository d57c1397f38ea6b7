// What one run shares between its steps: the machine, the log, the settings list it works
// on, what it has changed so far, and what it reads once. The application object owns one
// and hands it down; no step reaches it another way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/log/log_file.h"
#include "core/products/library_level.h"
#include "core/settings/connect_setting.h"
#include "platform/ports.h"

namespace brevark::settings {

// What this process's run has done to the PC and kept of it, read by whoever ran it.
struct RunRecord {
  // Whether the PC was changed: a setting stored, the registry value set or an installer
  // started.
  bool pc_changed = false;
  // Whether a copy of the settings file was already kept before saving it.
  bool settings_backed_up = false;
  // The record of the changes, once there is one, and how many it holds.
  std::optional<std::u16string> change_record;
  std::size_t recorded_changes = 0;
  std::int64_t change_record_sequence = 0;  // the record's place among the folder's records
  // Whether a copy or a record of a change could not be kept: an undo cannot put it back.
  bool undo_record_lost = false;
};

class RunContext {
 public:
  RunContext(platform::Ports& ports, log::CLogFile& log, std::vector<CSQLConnectSetting>& settings)
      : ports(ports), log(log), settings(settings) {}
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  // The names under which this computer's own server appears, built at their first use and
  // kept for the run.
  [[nodiscard]] const std::vector<std::u16string>& local_server_names();

  platform::Ports& ports;
  log::CLogFile& log;
  std::vector<CSQLConnectSetting>& settings;  // the global settings list
  RunRecord record;
  products::LibraryLevelCache library_levels;

 private:
  std::optional<std::vector<std::u16string>> local_server_names_;
};

}  // namespace brevark::settings
