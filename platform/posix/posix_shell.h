// The shell port: "open" runs an executable file, hands a document to the program that
// machine.ini [Open] names for its extension (".msi=Z:\...\brevark-msiexec", as Wine has its
// msiexec), and any other folder or document to the desktop's opener (xdg-open). "runas"
// runs it elevated (directly when already privileged, else through pkexec); the command
// interpreter cmd.exe is brevark-reg, beside the running program unless machine.ini
// [Shell] CommandInterpreter names another. machine.ini [Elevation] Answer=decline makes
// every elevation request a refusal, as a user who says no.
#pragma once

#include "platform/posix/machine.h"
#include "platform/posix/posix_system_facts.h"
#include "platform/shell.h"

namespace brevark::platform::posix {

class PosixShell final : public Shell {
 public:
  PosixShell(const Machine& machine, PosixSystemFacts& system);

  ShellResult Execute(std::u16string_view verb, std::u16string_view file,
                      std::u16string_view parameters, std::u16string_view working_folder) override;

 private:
  [[nodiscard]] std::u16string Expand(std::u16string_view text) const;

  // The program that opens a document of this host path, if machine.ini names one.
  [[nodiscard]] std::filesystem::path OpenerFor(const std::filesystem::path& document) const;
  [[nodiscard]] std::filesystem::path CommandInterpreter() const;

  const Machine& machine_;
  PosixSystemFacts& system_;
  bool elevation_declined_ = false;
};

}  // namespace brevark::platform::posix
