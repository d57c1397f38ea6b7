// Starting files and programs through the Windows shell (ShellExecuteExW).
#pragma once

#include <windows.h>

#include "platform/shell.h"

namespace brevark::platform::win32 {

class Win32Shell final : public Shell {
 public:
  ShellResult Execute(std::u16string_view verb, std::u16string_view file,
                      std::u16string_view parameters, std::u16string_view working_folder) override;
};

// The command interpreter's parameters with every "reg" command (commands joined by '&'
// outside quotes) told to work in the 32-bit registry view (/reg:32).
[[nodiscard]] std::u16string ForThe32BitRegistryView(std::u16string_view parameters);

// The process handle a started process's exit notifier stands for (signalled at its end),
// or nothing when it has none.
[[nodiscard]] HANDLE ProcessHandleOf(const StartedProcess& process);

}  // namespace brevark::platform::win32
