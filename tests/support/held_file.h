// Another program holding a file as a writer does: on Linux a process with an exclusive
// lock on it, on Windows a handle that shares it with nobody.
#pragma once

#include <filesystem>

namespace brevark::testing {

class HeldFile {
 public:
  explicit HeldFile(const std::filesystem::path& path);  // returns once the file is held
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile();  // lets it go

 private:
  long long holder_ = -1;  // the holding process (Linux) or handle (Windows)
};

}  // namespace brevark::testing
