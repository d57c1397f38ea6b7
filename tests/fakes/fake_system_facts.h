// System facts for the core's tests, each as the test sets it.
#pragma once

#include <optional>
#include <string>

#include "platform/system_facts.h"

namespace brevark::testing {

// A test can change the two names only; the other facts are constants, so expected paths and times
// do not depend on the PC running the tests.
class FakeSystemFacts final : public platform::SystemFacts {
 public:
  bool ComputerName(std::size_t capacity, std::u16string* name) override {
    // The name needs one unit more than its length: PC01 fits a capacity of 5 but fails at 4, and
    // a failure leaves the output untouched.
    if (!computer_name || computer_name->size() + 1 > capacity) return false;
    *name = *computer_name;
    return true;
  }
  bool UserName(std::size_t capacity, std::u16string* name) override {
    if (!user_name || user_name->size() + 1 > capacity) return false;
    *name = *user_name;
    return true;
  }
  std::u16string WindowsFolder() override { return u"C:\\Windows"; }
  bool Is64BitWindows() override { return true; }
  std::u16string WindowsVersion() override { return u"10.0.19045"; }
  std::u16string ProgramPath() override { return u"C:\\Tool\\brevark"; }
  platform::LocalTime Now() override { return {2022, 12, 5, 9, 5, 0}; }
  std::u16string CommonAppDataFolder() override { return u"C:\\ProgramData"; }

  // Resetting a name makes its call fail.
  std::optional<std::u16string> computer_name = u"PC01";
  std::optional<std::u16string> user_name = u"yamada";
};

}  // namespace brevark::testing
