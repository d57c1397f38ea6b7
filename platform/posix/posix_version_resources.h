// The version-resource port over program files of the machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "platform/common/block_byte_source.h"
#include "platform/common/pe_version_reader.h"
#include "platform/posix/machine.h"
#include "platform/version_resources.h"

namespace brevark::platform::posix {

// A program file of the machine, read by ranges. Opening it is the only look at it: what is
// not a regular file fails the first read.
class FileByteSource final : public BlockByteSource {
 public:
  explicit FileByteSource(const std::filesystem::path& path);
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;
  ~FileByteSource() override;

  [[nodiscard]] bool is_open() const { return fd_ >= 0; }
  // errno of a failed open.
  [[nodiscard]] int open_error() const { return open_error_; }

 private:
  [[nodiscard]] std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

  int fd_ = -1;
  int open_error_ = 0;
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
  // The program's own file where the machine has it; empty when there is none to answer for.
  std::filesystem::path program_;
  VersionResource program_version_;
};

}  // namespace brevark::platform::posix
