// A shell for the core's tests: it records each request and starts what the test says.
#pragma once

#include <string>
#include <vector>

#include "platform/shell.h"

namespace brevark::testing {

struct ShellRequest {
  std::u16string verb, file, parameters, working_folder;
};

class FakeShell final : public platform::Shell {
 public:
  platform::ShellResult Execute(std::u16string_view verb, std::u16string_view file,
                                std::u16string_view parameters,
                                std::u16string_view working_folder) override {
    requests.push_back({std::u16string(verb), std::u16string(file), std::u16string(parameters),
                        std::u16string(working_folder)});
    return {starts, nullptr};
  }

  bool starts = true;
  std::vector<ShellRequest> requests;
};

}  // namespace brevark::testing
