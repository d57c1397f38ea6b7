// A file read by ranges in blocks. A version resource is found with a few dozen small reads
// close together, so each read from the file takes a block of 4 KiB (or what is asked, if
// more) and the reads that fall inside it are answered from it. The file's end is where a
// read from it comes back short, so its size is never asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/common/pe_version_reader.h"

namespace brevark::platform {

class BlockByteSource : public ByteSource {
 public:
  [[nodiscard]] bool Read(std::uint64_t offset, std::span<std::uint8_t> out) final;
  [[nodiscard]] std::uint64_t bytes_read() const { return bytes_read_; }

 protected:
  // Fills out from offset on as far as the file goes; how many bytes it read (fewer than
  // out holds only at the file's end or when a read fails).
  [[nodiscard]] virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;

 private:
  std::vector<std::uint8_t> block_;
  std::uint64_t block_offset_ = 0;
  std::uint64_t bytes_read_ = 0;
};

}  // namespace brevark::platform
