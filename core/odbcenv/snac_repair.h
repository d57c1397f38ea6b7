// Moving products with an old library to another driver: they take it from the Native
// Client version in the registry, which an elevated "reg add" rewrites.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/common/main_window.h"
#include "core/settings/run_context.h"
#include "platform/ports.h"

namespace brevark::odbcenv {

// InstalledVersion and the earlier value the repair saved in _InstalledVersion, each empty
// when missing or unreadable.
struct SnacVersions {
  std::u16string installed;
  std::u16string saved;
};
[[nodiscard]] SnacVersions ReadSnacVersions(platform::Registry& registry);

// The "reg add" that sets InstalledVersion to version, reg.exe named by its full name in the
// system folder.
[[nodiscard]] std::u16string SetInstalledVersionCommand(platform::SystemFacts& system,
                                                        std::u16string_view version);

// The parameter text for the command interpreter: first, while "_InstalledVersion" is
// empty or missing and "InstalledVersion" is a plain version text (digits and dots), a
// command that saves the old value; then the one that sets the new value. Nothing for a
// kind without a value (any kind but 2, 3 and 4).
[[nodiscard]] std::optional<std::u16string> SnacRepairCommand(platform::Ports& ports, int kind);

// Runs the system's command interpreter (by its full name, in the system folder) elevated
// with parameters, logged as "\tレジストリ設定[...]" and its outcome, read back from the
// registry: 0 when it has ended with InstalledVersion holding installed (the settings are
// then reloaded), -1 when it could not be started (elevation declined), -2 when it ended
// and InstalledVersion holds another value. A saved value expected in _InstalledVersion
// and not found there is logged.
[[nodiscard]] int RunElevatedRegistryCommand(settings::RunContext& run,
                                             const std::u16string& parameters,
                                             std::u16string_view installed,
                                             std::optional<std::u16string_view> saved,
                                             common::MainWindow& window);

// RunElevatedRegistryCommand of the kind's SnacRepairCommand; -1 for a kind without one.
[[nodiscard]] int RepairSnacVersion(settings::RunContext& run, int kind,
                                    common::MainWindow& window);

}  // namespace brevark::odbcenv
