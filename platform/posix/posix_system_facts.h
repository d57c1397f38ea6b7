// System facts of the machine: machine.ini [System] where it says them (ComputerName,
// UserName, WindowsDirectory, Is64Bit, LocalTime), else the host's.
#pragma once

#include <optional>
#include <string>

#include "platform/common/profile_document.h"
#include "platform/posix/machine.h"
#include "platform/system_facts.h"

namespace brevark::platform::posix {

class PosixSystemFacts final : public SystemFacts {
 public:
  explicit PosixSystemFacts(const Machine& machine);

  bool ComputerName(std::size_t capacity, std::u16string* name) override;
  bool UserName(std::size_t capacity, std::u16string* name) override;
  std::u16string WindowsFolder() override;
  bool Is64BitWindows() override;
  std::u16string WindowsVersion() override;
  std::u16string ProgramPath() override;
  LocalTime Now() override;
  std::u16string CommonAppDataFolder() override;

  // The machine's machine.ini, read once; the shell takes its associations from it too.
  [[nodiscard]] const ProfileDocument& machine_ini() const { return machine_ini_; }

 private:
  [[nodiscard]] std::optional<std::u16string> Stated(std::u16string_view key) const;

  const Machine& machine_;
  ProfileDocument machine_ini_;
  std::u16string host_name_;  // asked of the system once, at the first need
};

}  // namespace brevark::platform::posix
