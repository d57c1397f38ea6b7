// An application object over a fresh machine directory, as the program's main makes it:
// the real platform, computer PC01, a fixed clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/app/brevark_app.h"
#include "platform/posix/posix_platform.h"
#include "tests/support/machine_builder.h"
#include "tests/support/temp_dir.h"

namespace brevark::testing {

// The machine's facts with the clock fixed, so times in files and logs are known.
class FixedClockFacts final : public platform::SystemFacts {
 public:
  FixedClockFacts(platform::SystemFacts& real, platform::LocalTime now) : real_(real), now_(now) {}
  bool ComputerName(std::size_t capacity, std::u16string* name) override {
    return real_.ComputerName(capacity, name);
  }
  bool UserName(std::size_t capacity, std::u16string* name) override {
    return real_.UserName(capacity, name);
  }
  std::u16string WindowsFolder() override { return real_.WindowsFolder(); }
  bool Is64BitWindows() override { return real_.Is64BitWindows(); }
  std::u16string ProgramPath() override {
    return program_path.empty() ? real_.ProgramPath() : program_path;
  }
  platform::LocalTime Now() override { return now_; }

  std::u16string program_path;  // empty: the running program's own
  std::u16string CommonAppDataFolder() override { return real_.CommonAppDataFolder(); }

 private:
  platform::SystemFacts& real_;
  platform::LocalTime now_;
};

// The ODBC drivers of the test machines: the PostgreSQL driver under the names given.
// unixODBC keeps the folder it read first for the whole process, so every test machine of
// a process shares one folder (its odbc folder links there) and this rewrites its list.
void RegisterOdbcDrivers(const std::vector<std::u16string>& names);
[[nodiscard]] const std::filesystem::path& SharedOdbcFolder();

// The four SQL Server driver names that reach the PostgreSQL driver in the tests.
[[nodiscard]] std::vector<std::u16string> AllTestDrivers();

class TestApp {
 public:
  // machine_ini: the machine's [System] facts; the machine directory gets it before the
  // platform reads it. The machine's odbc folder is the shared one.
  explicit TestApp(const std::string& machine_ini = "[System]\r\nComputerName=PC01\r\n");

  [[nodiscard]] const std::filesystem::path& root() const { return dir_.path(); }
  [[nodiscard]] platform::posix::Machine& machine() { return machine_; }
  [[nodiscard]] platform::Ports& ports() { return ports_; }
  [[nodiscard]] app::CBrevarkApp& app() { return *app_; }
  [[nodiscard]] std::filesystem::path Host(std::u16string_view windows_path) const {
    return machine_.HostPath(windows_path);
  }
  // The program is taken to be this host file: its folder holds the driver packages.
  void SetProgramFile(const std::filesystem::path& host_file);

 private:
  TempDir dir_;
  platform::posix::Machine machine_;
  std::unique_ptr<platform::posix::PosixPlatform> platform_;
  std::unique_ptr<FixedClockFacts> facts_;
  platform::Ports ports_;
  std::unique_ptr<app::CBrevarkApp> app_;
};

}  // namespace brevark::testing
