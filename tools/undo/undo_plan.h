// What an undo puts back: the settings Brevark's runs changed in Setting.ini, from the copy
// kept before the first change, and the Native Client version the registry repair saved.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/app/main_window.h"
#include "core/odbcenv/snac_repair.h"
#include "platform/ports.h"
#include "tools/report/report_host.h"

namespace brevark::tools {

// SQLServer, SQLInstance, Driver, Protocol.
using SettingFields = std::array<std::u16string, 4>;

struct SettingChange {
  int section = 0;             // Setting_<section>
  SettingFields now;
  std::optional<SettingFields> earlier;  // nothing: the copy has no such setting
  bool written_by_brevark = false;       // now is what a run logged it wrote
};

struct UndoPlan {
  std::u16string copy;                    // the copy of Setting.ini kept before the first change
  std::vector<SettingChange> settings;    // every setting whose fields differ from the copy's
  odbcenv::SnacVersions snac;            // InstalledVersion now, and what the repair saved
};

// The plan; nothing, with why in error, when there is no copy in the Backup folder, a copy
// that does not parse, or no settings file.
[[nodiscard]] std::optional<UndoPlan> MakeUndoPlan(ReportHost& host, platform::Ports& ports,
                                                   std::string* error);

// Whether InstalledVersion is not the value the repair saved.
[[nodiscard]] bool PutsBackSnacVersion(const UndoPlan& plan);
[[nodiscard]] bool HasWork(const UndoPlan& plan);
void WriteUndoPlan(const UndoPlan& plan, std::ostream& out);

// Carries the plan out, each step in the log: 0 done, 1 a setting was left (someone else
// changed it since) or a step failed.
[[nodiscard]] int CarryOutUndo(const UndoPlan& plan, platform::Ports& ports,
                               app::MainWindow& window);

}  // namespace brevark::tools
