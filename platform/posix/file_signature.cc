/*
 * Turns a stat result into a comparable value, with each timestamp folded into one nanosecond
 * count; the path overload looks the file up and hands over to the other.
 */
#include "platform/posix/file_signature.h"

#include <sys/stat.h>

namespace brevark::platform::posix {

FileSignature SignatureOf(const struct stat& info) {
  constexpr std::int64_t kNs = 1'000'000'000;
  // A time of 2 s and 5 ns becomes 2'000'000'005.
  return FileSignature{static_cast<std::uint64_t>(info.st_dev),
                       static_cast<std::uint64_t>(info.st_ino), info.st_size,
                       info.st_mtim.tv_sec * kNs + info.st_mtim.tv_nsec,
                       info.st_ctim.tv_sec * kNs + info.st_ctim.tv_nsec};
}

std::optional<FileSignature> SignatureOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return SignatureOf(info);
}

}  // namespace brevark::platform::posix
