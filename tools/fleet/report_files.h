// The files of a report folder, read as a share that many may write must be read: every
// name is opened once, relative to the folder, following no link and waiting on nothing
// (a FIFO put there), and checked through what was opened.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace brevark::fleet {

struct ReportFile {
  std::string name;     // UTF-8
  std::string bytes;    // the whole file, when it could be read
  std::string problem;  // why it could not, else empty
};

// Calls each for every file of the folder whose name ends in ".json" and does not start
// with a dot (a writer's temporary file): with its bytes, or with the problem (not a plain
// file, larger than limit, unreadable). false with why when the folder cannot be read.
[[nodiscard]] bool ForEachReportFile(const std::filesystem::path& folder, std::uintmax_t limit,
                                     const std::function<void(ReportFile&)>& each,
                                     std::string* why);

// Whether a folder entry's name is a report's.
[[nodiscard]] inline bool IsReportName(std::string_view name) {
  return name.size() > 5 && name.front() != '.' && name.ends_with(".json");
}

}  // namespace brevark::fleet
