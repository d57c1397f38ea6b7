// An application object over a fresh machine directory, as the program's main makes it:
// the real platform, computer PC01, a fixed clock.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/brevark_app.h"
#include "tests/support/machine_builder.h"
#include "tests/support/recording_odbc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pc.h"
#ifdef _WIN32
#include "platform/win32/win32_platform.h"
#else
#include "platform/posix/posix_platform.h"
#endif

namespace brevark::testing {

#ifdef _WIN32
using TestPlatform = platform::win32::Win32Platform;
#else
using TestPlatform = platform::posix::PosixPlatform;
#endif

// The machine's facts with the clock fixed, so times in files and logs are known. Where the
// platform cannot be told the machine's facts (Windows), they come from stated_facts, a
// machine.ini ([System] ComputerName, UserName, WindowsDirectory, Is64Bit).
class FixedClockFacts final : public platform::SystemFacts {
 public:
  FixedClockFacts(platform::SystemFacts& real, platform::LocalTime now) : real_(real), now_(now) {}
  bool ComputerName(std::size_t capacity, std::u16string* name) override;
  bool UserName(std::size_t capacity, std::u16string* name) override;
  std::u16string WindowsFolder() override;
  bool Is64BitWindows() override;
  std::u16string WindowsVersion() override { return real_.WindowsVersion(); }
  std::u16string ProgramPath() override {
    return program_path.empty() ? real_.ProgramPath() : program_path;
  }
  platform::LocalTime Now() override { return now_; }
  std::u16string CommonAppDataFolder() override { return real_.CommonAppDataFolder(); }

  std::u16string program_path;         // empty: the running program's own
  std::filesystem::path stated_facts;  // empty: the platform's own answers

 private:
  [[nodiscard]] std::optional<std::u16string> Stated(std::u16string_view key) const;

  platform::SystemFacts& real_;
  platform::LocalTime now_;
};

// The ODBC drivers the test machine lists: the PostgreSQL driver under the names given.
// On Linux unixODBC keeps the folder it read first for the whole process, so every test
// machine of a process shares one folder (its odbc folder links there) and this rewrites
// its list; on Windows the list is the test hive's.
void RegisterOdbcDrivers(const std::vector<std::u16string>& names);

// The four SQL Server driver names that reach the PostgreSQL driver in the tests.
[[nodiscard]] std::vector<std::u16string> AllTestDrivers();

// The real platform over the machine at root, as built so far, with the clock fixed.
class MachinePlatform {
 public:
  explicit MachinePlatform(const std::filesystem::path& root);

  [[nodiscard]] platform::Ports& ports() { return ports_; }
  [[nodiscard]] FixedClockFacts& facts() { return *facts_; }
  [[nodiscard]] RecordingOdbc& odbc() { return *odbc_; }

 private:
  std::unique_ptr<TestPlatform> platform_;
  std::unique_ptr<FixedClockFacts> facts_;
  std::unique_ptr<RecordingOdbc> odbc_;
  platform::Ports ports_;
};

// Gives a fresh machine at root its [System] facts (and on Linux the shared odbc folder);
// returns root.
const std::filesystem::path& PrepareMachine(const std::filesystem::path& root,
                                            const std::string& machine_ini);

// The platform over the machine at root, as the program's main makes it.
[[nodiscard]] std::unique_ptr<TestPlatform> StartPlatform(const std::filesystem::path& root);

class TestApp {
 public:
  // machine_ini: the machine's [System] facts; the machine directory gets it before the
  // platform reads it. On Linux the machine's odbc folder is the shared one; on Windows the
  // test PC is reset first.
  explicit TestApp(const std::string& machine_ini = "[System]\r\nComputerName=PC01\r\n");

  [[nodiscard]] const std::filesystem::path& root() const { return dir_.path(); }
  [[nodiscard]] platform::Ports& ports() { return platform_.ports(); }
  [[nodiscard]] RecordingOdbc& odbc() { return platform_.odbc(); }
  [[nodiscard]] app::CBrevarkApp& app() { return *app_; }
  [[nodiscard]] settings::RunContext& run() { return app_->run(); }
  [[nodiscard]] std::filesystem::path Host(std::u16string_view windows_path) const {
    return HostPathOf(root(), windows_path);
  }
  // The program is taken to be this host file: its folder holds the driver packages.
  void SetProgramFile(const std::filesystem::path& host_file);

 private:
  TempDir dir_;
  MachinePlatform platform_;
  std::unique_ptr<app::CBrevarkApp> app_;
};

}  // namespace brevark::testing
