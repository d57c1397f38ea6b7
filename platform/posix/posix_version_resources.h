// The version-resource port over program files of the machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "platform/common/pe_version_reader.h"
#include "platform/posix/machine.h"
#include "platform/version_resources.h"

namespace brevark::platform::posix {

// Reads a file by ranges, counting what it read. A version resource is found with a few dozen
// small reads close together, so each read from the file takes a block of 4 KiB (or what is
// asked, if more) and the reads that fall inside it are answered from it.
class FileByteSource final : public ByteSource {
 public:
  explicit FileByteSource(const std::filesystem::path& path);
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;
  ~FileByteSource() override;

  [[nodiscard]] bool is_open() const { return fd_ >= 0; }
  // errno of a failed open; the file's identity once open.
  [[nodiscard]] int open_error() const { return open_error_; }
  [[nodiscard]] std::pair<std::uint64_t, std::uint64_t> identity() const { return identity_; }
  [[nodiscard]] std::uint64_t size() const override { return size_; }
  [[nodiscard]] bool Read(std::uint64_t offset, std::span<std::uint8_t> out) override;
  [[nodiscard]] std::uint64_t bytes_read() const { return bytes_read_; }

 private:
  int fd_ = -1;
  int open_error_ = 0;
  std::pair<std::uint64_t, std::uint64_t> identity_;  // device, inode
  std::uint64_t size_ = 0;
  std::uint64_t bytes_read_ = 0;
  std::vector<std::uint8_t> block_;
  std::uint64_t block_offset_ = 0;
};

struct ProgramVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t build = 0;
  std::uint16_t revision = 0;
};

// Reads PE files of the machine. The running program's own file (an ELF file here) is
// answered with the version it was built as, as its version resource would.
class PosixVersionResources final : public VersionResources {
 public:
  explicit PosixVersionResources(const Machine& machine) : machine_(machine) {}
  PosixVersionResources(const Machine& machine, std::u16string_view program_path,
                        ProgramVersion program_version);
  int Read(std::u16string_view path, VersionResource* out) override;

 private:
  const Machine& machine_;
  // The program's own file (device, inode); nothing when there is none to answer for.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> program_;
  VersionResource program_version_;
};

}  // namespace brevark::platform::posix
