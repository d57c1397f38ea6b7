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
  std::optional<SettingFields> earlier;  // nothing: the copy has no such setting (server, instance)
  bool written_by_brevark = false;       // now is what a run logged it wrote
};

struct UndoPlan {
  // The copy of Setting.ini kept before the first change; nothing when there is none (or no
  // Setting.ini), and then Setting.ini is left as it is and the registry step still goes.
  std::optional<std::u16string> copy;
  std::string no_copy_reason;
  std::vector<SettingChange> settings;    // every setting whose fields differ from the copy's
  odbcenv::SnacVersions snac;            // InstalledVersion now, and what the repair saved
  bool snac_written_by_brevark = false;  // InstalledVersion now is what a run logged it set
};

// The plan; nothing, with why in error, when the copy does not parse.
[[nodiscard]] std::optional<UndoPlan> MakeUndoPlan(ReportHost& host, platform::Ports& ports,
                                                   std::string* error);

// Whether InstalledVersion holds what a run set and gets the value the repair saved back.
[[nodiscard]] bool PutsBackSnacVersion(const UndoPlan& plan);
// Whether InstalledVersion is not the saved value and is left: someone else changed it since
// a run set it, or a run set it and the saved value is gone.
[[nodiscard]] bool LeavesSnacVersion(const UndoPlan& plan);
[[nodiscard]] bool HasWork(const UndoPlan& plan);
void WriteUndoPlan(const UndoPlan& plan, std::ostream& out);

// Carries the plan out, each step in the log and what became of it in out: 0 done, 1 a
// setting was left (someone else changed it since) or a step failed.
[[nodiscard]] int CarryOutUndo(const UndoPlan& plan, platform::Ports& ports,
                               app::MainWindow& window, std::ostream& out);

}  // namespace brevark::tools
