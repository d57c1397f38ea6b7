// What tells a file's version apart on disk: a replacement (new inode) or an in-place
// write (size, modification time) both change it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace brevark::platform::posix {

struct FileSignature {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  bool operator==(const FileSignature&) const = default;
};

// Nothing when there is no file at the path.
[[nodiscard]] std::optional<FileSignature> SignatureOf(const std::filesystem::path& path);
// The signature of what an open file's fstat gave.
[[nodiscard]] FileSignature SignatureOf(const struct stat& info);

}  // namespace brevark::platform::posix
