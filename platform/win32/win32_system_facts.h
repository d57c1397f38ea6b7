// The system facts of the PC the program runs on.
#pragma once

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
};

}  // namespace brevark::platform::win32
