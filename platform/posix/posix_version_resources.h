// The version-resource port over program files of the machine.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/posix/machine.h"
#include "platform/posix/pe_version_reader.h"
#include "platform/version_resources.h"

namespace brevark::platform::posix {

// Reads a file by ranges (pread), counting what it read.
class FileByteSource final : public ByteSource {
 public:
  explicit FileByteSource(const std::filesystem::path& path);
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;
  ~FileByteSource() override;

  [[nodiscard]] bool is_open() const { return fd_ >= 0; }
  [[nodiscard]] std::uint64_t size() const override { return size_; }
  [[nodiscard]] bool Read(std::uint64_t offset, std::span<std::uint8_t> out) override;
  [[nodiscard]] std::uint64_t bytes_read() const { return bytes_read_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t bytes_read_ = 0;
};

class PosixVersionResources final : public VersionResources {
 public:
  explicit PosixVersionResources(const Machine& machine) : machine_(machine) {}
  int Read(std::u16string_view path, VersionResource* out) override;

 private:
  const Machine& machine_;
};

}  // namespace brevark::platform::posix
