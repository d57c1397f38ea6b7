#include "platform/posix/posix_version_resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace brevark::platform::posix {

FileByteSource::FileByteSource(const std::filesystem::path& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  open_error_ = fd_ < 0 ? errno : 0;
  struct stat info {};
  if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
    size_ = static_cast<std::uint64_t>(info.st_size);
    identity_ = {info.st_dev, info.st_ino};
  } else if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

FileByteSource::~FileByteSource() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileByteSource::Read(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (fd_ < 0 || offset > size_ || out.size() > size_ - offset) return false;
  if (offset < block_offset_ || offset + out.size() > block_offset_ + block_.size()) {
    constexpr std::uint64_t kBlock = 4096;
    block_.resize(static_cast<std::size_t>(
        std::min(std::max<std::uint64_t>(out.size(), kBlock), size_ - offset)));
    block_offset_ = offset;
    std::size_t done = 0;
    while (done < block_.size()) {
      const ssize_t got = ::pread(fd_, block_.data() + done, block_.size() - done,
                                  static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    bytes_read_ += done;
    block_.resize(done);  // a file cut short since it was opened
    if (done < out.size()) return false;
  }
  std::copy_n(block_.begin() + static_cast<std::ptrdiff_t>(offset - block_offset_), out.size(),
              out.begin());
  return true;
}

PosixVersionResources::PosixVersionResources(const Machine& machine,
                                             std::u16string_view program_path,
                                             ProgramVersion version)
    : machine_(machine) {
  struct stat info {};
  const std::filesystem::path program = machine.HostPath(program_path);
  if (!program.empty() && ::stat(program.c_str(), &info) == 0) {
    program_ = std::pair<std::uint64_t, std::uint64_t>(info.st_dev, info.st_ino);
  }
  program_version_.has_fixed_info = true;
  program_version_.file_version_ms =
      static_cast<std::uint32_t>(version.major) << 16 | version.minor;
  program_version_.file_version_ls =
      static_cast<std::uint32_t>(version.build) << 16 | version.revision;
  program_version_.product_version_ms = program_version_.file_version_ms;
  program_version_.product_version_ls = program_version_.file_version_ls;
  program_version_.translations = {{0x0411, 0x04B0}};
  program_version_.string_tables = {{u"041104b0", {{u"ProductName", u"Brevark"}}}};
}

int PosixVersionResources::Read(std::u16string_view path, VersionResource* out) {
  int open_error = ENOENT;
  const auto source = machine_.OnHostPath(path, [&open_error](const std::filesystem::path& host) {
    auto opened = host.empty() ? nullptr : std::make_unique<FileByteSource>(host);
    if (opened && !opened->is_open()) {
      open_error = errno = opened->open_error();
      opened.reset();
    }
    return opened;
  });
  if (!source) {
    return open_error == ENOENT || open_error == ENOTDIR ? kVersionFileMissing : kVersionNoResource;
  }
  if (program_ && source->identity() == *program_) {
    *out = program_version_;
    return 0;
  }
  return ReadPeVersionResource(*source, out);
}

}  // namespace brevark::platform::posix
