// Runs a program of the build and collects what it printed and its exit code.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace brevark::testing {

struct ProcessResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// environment holds variables to set (an empty value unsets one).
[[nodiscard]] ProcessResult RunProcess(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const std::map<std::string, std::string>& environment);

}  // namespace brevark::testing
