// Whole-file reads and atomic replacement: the new contents go to a temporary file beside
// the target, are flushed to disk and renamed over it, so a reader or a crash sees the old
// file or the new one, never a mix.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brevark::platform::posix {

[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// 0, or the errno of the step that failed; the target is then untouched.
[[nodiscard]] int ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The Windows error number for an errno.
[[nodiscard]] std::uint32_t WindowsErrorFromErrno(int error);

}  // namespace brevark::platform::posix
