// The command line as UTF-8, whatever the system's code page: on Windows the UTF-16 command
// line (a path such as C:\資格\creds.ini), on POSIX the arguments as given.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brevark::tools {

class Utf8Arguments {
 public:
  Utf8Arguments(int argc, char** argv);
  [[nodiscard]] int count() const { return static_cast<int>(pointers_.size()) - 1; }
  [[nodiscard]] char** values() { return pointers_.data(); }

 private:
  std::vector<std::string> arguments_;
  std::vector<char*> pointers_;  // into arguments_, ending with nullptr, as argv does
};

// A file named by a UTF-8 argument.
[[nodiscard]] inline std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace brevark::tools
