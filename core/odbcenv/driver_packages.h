// Installing a missing driver package from the folders beside the program, with the
// Visual C++ runtime it needs first.
#pragma once

#include <cstdint>

#include "core/common/main_window.h"
#include "core/settings/connect_setting.h"
#include "core/settings/run_context.h"
#include "platform/ports.h"

namespace brevark::odbcenv {

// 1 when the package of kind was installed and its driver is there afterwards, or when
// kind has no package here (any kind but 8, 4 and 3); else 0.
[[nodiscard]] int InstallDriverPackage(settings::RunContext& run, int kind, int row,
                                       common::MainWindow& window);

// Announces the package, starts its installer and waits for it: 1 when it was started and
// has ended, 0 when it could not be started.
[[nodiscard]] int InstallPackage(settings::RunContext& run, std::u16string_view display_name,
                                 std::u16string_view installer, int row,
                                 common::MainWindow& window);

// True on 64-bit Windows, whichever build of the program asks (the packages come in x64
// and x86 folders by the Windows they install on).
[[nodiscard]] bool IsWow64(platform::SystemFacts& system);

// The installed Visual C++ 14 runtime's major version (0: none). Always 0.
int GetVcRuntimeMajor(platform::Ports& ports, std::uint32_t& major);
[[nodiscard]] bool IsVcRuntimeInstalled(platform::Ports& ports);

}  // namespace brevark::odbcenv
