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

// An argument the tool does not take, as a usage error names it.
[[nodiscard]] inline std::string NotTaken(std::string_view argument) {
  return (argument.starts_with("-") ? "unknown option " : "unexpected argument ") +
         std::string(argument);
}

// The value after the option argv[i], taken into into (i moves past it); what is wrong with
// it, or nothing.
[[nodiscard]] inline std::string TakeValue(int argc, char** argv, int& i,
                                           std::optional<std::string>& into) {
  const std::string option = argv[i];
  if (into) return option + " given twice";
  if (i + 1 >= argc) return option + " needs a value";
  into = argv[++i];
  return "";
}

// A command line the tool does not take: what is wrong, in one line on stderr, and the exit
// code given.
inline int UsageError(std::string_view name, std::string_view wrong, int exit_code) {
  std::cerr << name << ": " << wrong << "; " << name << " --help lists them\n" << std::flush;
  return exit_code;
}

}  // namespace brevark::tools
