/*
 * Makes the machine at root the PC's current one before its machine.ini is written, and again
 * before the platform is constructed.
 */
#include "tests/support/test_app.h"

namespace brevark::testing {

const std::filesystem::path& PrepareMachine(const std::filesystem::path& root,
                                            const std::string& machine_ini) {
  EnterMachine(root);
  WriteFile(root / "machine.ini", machine_ini);
  return root;
}

std::unique_ptr<TestPlatform> StartPlatform(const std::filesystem::path& root) {
  EnterMachine(root);
  return std::make_unique<TestPlatform>();
}

}  // namespace brevark::testing
