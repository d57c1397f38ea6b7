// Moving products with an old library to another driver: they take it from the Native
// Client version in the registry, which an elevated "reg add" rewrites.
#pragma once

#include <optional>
#include <string>

#include "core/app/main_window.h"

namespace brevark::odbcenv {

// The parameter text for the command interpreter: first, while "_InstalledVersion" is
// empty or missing and "InstalledVersion" is a plain version text (digits and dots), a
// command that saves the old value; then the one that sets the new value. Nothing for a
// kind without a value (any kind but 2, 3 and 4).
[[nodiscard]] std::optional<std::u16string> SnacRepairCommand(int kind);

// 0 when the command was started elevated and has ended (the settings are then reloaded),
// -1 for another kind or when it could not be started (elevation declined).
[[nodiscard]] int RepairSnacVersion(int kind, app::MainWindow& window);

}  // namespace brevark::odbcenv
