/*
 * Answers small reads from one cached block and goes to the file on a miss.
 */
#include "platform/common/block_byte_source.h"

#include <algorithm>

namespace brevark::platform {

bool BlockByteSource::Read(std::uint64_t offset, std::span<std::uint8_t> out) {
  // An end past 64 bits wraps below offset and is refused here.
  if (offset + out.size() < offset) return false;
  if (offset < block_offset_ || offset + out.size() > block_offset_ + block_.size()) {
    constexpr std::size_t kBlock = 4096;
    block_.resize(std::max(out.size(), kBlock));
    block_offset_ = offset;
    // Shrinks the block to what was read, so stale bytes never answer a later read.
    block_.resize(ReadAt(offset, block_));
    bytes_read_ += block_.size();
    if (block_.size() < out.size()) return false;
  }
  std::copy_n(block_.begin() + static_cast<std::ptrdiff_t>(offset - block_offset_), out.size(),
              out.begin());
  return true;
}

}  // namespace brevark::platform
