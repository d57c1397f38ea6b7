// The shell port: "open" hands a folder or document to the desktop's opener (xdg-open)
// and runs an executable file; "runas" runs it elevated (directly when already
// privileged, else through pkexec). machine.ini [Elevation] Answer=decline makes every
// elevation request a refusal, as a user who says no.
#pragma once

#include "platform/posix/machine.h"
#include "platform/posix/posix_system_facts.h"
#include "platform/shell.h"

namespace brevark::platform::posix {

class PosixShell final : public Shell {
 public:
  PosixShell(const Machine& machine, SystemFacts& system);

  ShellResult Execute(std::u16string_view verb, std::u16string_view file,
                      std::u16string_view parameters,
                      std::u16string_view working_folder) override;

 private:
  [[nodiscard]] std::u16string Expand(std::u16string_view text) const;

  const Machine& machine_;
  SystemFacts& system_;
  bool elevation_declined_ = false;
};

}  // namespace brevark::platform::posix
