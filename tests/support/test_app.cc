#include "tests/support/test_app.h"

namespace brevark::testing {
namespace {

platform::posix::Machine PreparedMachine(const TempDir& dir, const std::string& machine_ini) {
  WriteFile(dir.path() / "machine.ini", machine_ini);
  return platform::posix::Machine(dir.path());
}

}  // namespace

TestApp::TestApp(const std::string& machine_ini)
    : machine_(PreparedMachine(dir_, machine_ini)),
      platform_(std::make_unique<platform::posix::PosixPlatform>(machine_, platform::posix::ProgramVersion{1, 0, 1, 0})),
      facts_(std::make_unique<FixedClockFacts>(platform_->ports().system,
                                               platform::LocalTime{2022, 12, 5, 9, 5, 30})),
      ports_{platform_->ports().registry, platform_->ports().profiles, platform_->ports().files,
             platform_->ports().versions, *facts_,                      platform_->ports().shell,
             platform_->ports().log},
      app_(std::make_unique<app::CBrevarkApp>(ports_)) {}

}  // namespace brevark::testing
