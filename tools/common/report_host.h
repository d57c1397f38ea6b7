// What the report tool needs of the PC beyond the ports, from the back end it runs on: the
// machine directory on Linux, the real PC on Windows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ports.h"

namespace brevark::tools {

class ReportHost {
 public:
  virtual ~ReportHost() = default;
  [[nodiscard]] virtual platform::Ports ports() = 0;
  // The names in a folder (a Windows path); none for a missing folder, nothing for one
  // that is there but that this user may not list.
  [[nodiscard]] virtual std::optional<std::vector<std::u16string>> FolderNames(
      std::u16string_view folder) = 0;
  // A file's bytes (a Windows path), opened as the ports open files; nothing when it
  // cannot be read.
  [[nodiscard]] virtual std::optional<std::string> ReadWholeFile(std::u16string_view path) = 0;
  // A file named on the command line, as the Windows path the ports take.
  [[nodiscard]] virtual std::u16string FileArgument(std::string_view argument) = 0;
};

struct OwnVersion {
  std::uint16_t major, minor, build, revision;
};

// version: the tool's own, for a back end whose program file carries no version resource.
[[nodiscard]] std::unique_ptr<ReportHost> MakeReportHost(OwnVersion version);

}  // namespace brevark::tools
