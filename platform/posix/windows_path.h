// Windows path rules, as pure functions: drive paths (C:\...), network paths
// (\\SRV\share\...), either separator, doubled separators, and "." and ".." resolved the
// way Windows resolves them (never above the drive or share).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevark::platform::posix {

struct WindowsPath {
  enum class Kind { kDrive, kNetwork };
  Kind kind = Kind::kDrive;
  char16_t drive = u'C';  // upper case, for kDrive
  std::u16string server;  // for kNetwork
  std::u16string share;   // for kNetwork
  std::vector<std::u16string> components;
};

// Nothing for a relative path, a path without drive or share, or one holding a NUL.
[[nodiscard]] std::optional<WindowsPath> ParseWindowsPath(std::u16string_view text);

[[nodiscard]] std::u16string ToString(const WindowsPath& path);

}  // namespace brevark::platform::posix
