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
  [[nodiscard]] virtual std::uint64_t size() const = 0;
  // False when the range does not lie wholly in the source or cannot be read.
  [[nodiscard]] virtual bool Read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  [[nodiscard]] std::uint64_t size() const override { return bytes_.size(); }
  [[nodiscard]] bool Read(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// 0, kVersionNoResource (not a PE file, or no version resource in it) or
// kVersionUnreadable (a version resource that cannot be read).
[[nodiscard]] int ReadPeVersionResource(ByteSource& source, VersionResource* out);

// The version block (VS_VERSIONINFO) alone.
[[nodiscard]] int ParseVersionBlock(std::span<const std::uint8_t> block, VersionResource* out);

}  // namespace brevark::platform
