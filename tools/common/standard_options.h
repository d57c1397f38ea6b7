// --help (-h) and --version as every command-line user types them: the usage on stdout, or the
// tool's own name and version, and exit 0. Every other argument is the tool's own to parse.
#pragma once

#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "build_version.h"

namespace brevark::tools {

// "1.0.1.0": the build's version, as the window's caption and the reports have it.
[[nodiscard]] inline std::string ProgramVersion() {
  return std::to_string(kBuildVersionMajor) + "." + std::to_string(kBuildVersionMinor) + "." +
         std::to_string(kBuildVersionBuild) + "." + std::to_string(kBuildVersionRevision);
}

// 0 once answered, when the one argument is --help (-h) or --version; else nothing.
[[nodiscard]] inline std::optional<int> AnswerHelpOrVersion(int argc, char** argv,
                                                            std::string_view name,
                                                            std::string_view usage) {
  if (argc != 2) return std::nullopt;
  const std::string_view argument = argv[1];
  if (argument == "--help" || argument == "-h") {
    std::cout << usage << std::flush;
    return 0;
  }
  if (argument == "--version") {
    std::cout << name << " " << ProgramVersion() << "\n" << std::flush;
    return 0;
  }
  return std::nullopt;
}

// A command line the tool does not take: what is wrong, in one line on stderr, and the exit
// code given.
inline int UsageError(std::string_view name, std::string_view wrong, int exit_code) {
  std::cerr << name << ": " << wrong << "; " << name << " --help lists them\n" << std::flush;
  return exit_code;
}

}  // namespace brevark::tools
