// The system facts of the PC the program runs on.
#pragma once

#include <optional>
#include <string>

#include "platform/system_facts.h"

namespace brevark::platform::win32 {

class Win32SystemFacts final : public SystemFacts {
 public:
  bool ComputerName(std::size_t capacity, std::u16string* name) override;
  bool UserName(std::size_t capacity, std::u16string* name) override;
  std::u16string WindowsFolder() override;
  bool Is64BitWindows() override;
  std::u16string WindowsVersion() override;
  std::u16string ProgramPath() override;
  LocalTime Now() override;
  std::u16string CommonAppDataFolder() override;

 private:
  // The computer name does not change while the program runs: asked of the system once.
  std::optional<std::u16string> computer_name_;
};

}  // namespace brevark::platform::win32
