// A reader of version resources in PE32 and PE32+ files. It reads the headers, the
// resource directory entries on the way to the version resource and that resource itself,
// nothing else, and checks every offset and size against the file first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/version_resources.h"

namespace brevark::platform {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // False when the range does not lie wholly in the source or cannot be read.
  [[nodiscard]] virtual bool Read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  [[nodiscard]] bool Read(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// 0, kVersionNoResource (not a PE file, or no version resource in it) or
// kVersionUnreadable (a version resource that cannot be read). Of a resource in several
// languages, the first of preferred_languages that it has is read, else its first.
[[nodiscard]] int ReadPeVersionResource(ByteSource& source, VersionResource* out,
                                        std::span<const std::uint16_t> preferred_languages = {});

// The version block (VS_VERSIONINFO) alone.
[[nodiscard]] int ParseVersionBlock(std::span<const std::uint8_t> block, VersionResource* out);

}  // namespace brevark::platform
