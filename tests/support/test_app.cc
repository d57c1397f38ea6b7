#include "tests/support/test_app.h"

#include "core/text/codepage.h"

namespace brevark::testing {
namespace {

platform::posix::Machine PreparedMachine(const TempDir& dir, const std::string& machine_ini) {
  WriteFile(dir.path() / "machine.ini", machine_ini);
  std::filesystem::create_directory_symlink(SharedOdbcFolder(), dir.path() / "odbc");
  return platform::posix::Machine(dir.path());
}

}  // namespace

const std::filesystem::path& SharedOdbcFolder() {
  static const TempDir folder;
  static const bool written = (WriteFile(folder.path() / "odbcinst.ini", ""), true);
  (void)written;
  return folder.path();
}

void RegisterOdbcDrivers(const std::vector<std::u16string>& names) {
  std::string text;
  for (const std::u16string& name : names) {
    text += "[" + text::ToUtf8(name) + "]\nDescription=PostgreSQL through psqlODBC\n"
            "Driver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n\n";
  }
  WriteFile(SharedOdbcFolder() / "odbcinst.ini", text);
}

std::vector<std::u16string> AllTestDrivers() {
  return {u"SQL Server", u"SQL Native Client", u"SQL Server Native Client 10.0",
          u"ODBC Driver 17 for SQL Server"};
}

TestApp::TestApp(const std::string& machine_ini)
    : machine_(PreparedMachine(dir_, machine_ini)),
      platform_(std::make_unique<platform::posix::PosixPlatform>(machine_, platform::posix::ProgramVersion{1, 0, 1, 0})),
      facts_(std::make_unique<FixedClockFacts>(platform_->ports().system,
                                               platform::LocalTime{2022, 12, 5, 9, 5, 30})),
      ports_{platform_->ports().registry, platform_->ports().profiles, platform_->ports().files,
             platform_->ports().versions, *facts_,                      platform_->ports().shell,
             platform_->ports().log,      platform_->ports().odbc},
      app_(std::make_unique<app::CBrevarkApp>(ports_)) {}

}  // namespace brevark::testing

namespace brevark::testing {

void TestApp::SetProgramFile(const std::filesystem::path& host_file) {
  facts_->program_path = machine_.WindowsPathOf(host_file);
}

}  // namespace brevark::testing
