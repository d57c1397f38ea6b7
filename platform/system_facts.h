// Facts about the machine and the running program.
#pragma once

#include <cstddef>
#include <string>

namespace brevark::platform {

struct LocalTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class SystemFacts {
 public:
  virtual ~SystemFacts() = default;

  // The short computer name; false when it and its terminator do not fit capacity.
  [[nodiscard]] virtual bool ComputerName(std::size_t capacity, std::u16string* name) = 0;
  [[nodiscard]] virtual bool UserName(std::size_t capacity, std::u16string* name) = 0;
  [[nodiscard]] virtual std::u16string WindowsFolder() = 0;
  [[nodiscard]] virtual bool Is64BitWindows() = 0;
  // "major.minor.build" of the running Windows (10.0.19045), empty when unknown.
  [[nodiscard]] virtual std::u16string WindowsVersion() = 0;
  // The running program's own file, as a Windows path.
  [[nodiscard]] virtual std::u16string ProgramPath() = 0;
  // The current local calendar time.
  [[nodiscard]] virtual LocalTime Now() = 0;
  // The folder shared by all users for application data (without trailing backslash).
  [[nodiscard]] virtual std::u16string CommonAppDataFolder() = 0;
};

}  // namespace brevark::platform
