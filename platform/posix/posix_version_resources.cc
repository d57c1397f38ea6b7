#include "platform/posix/posix_version_resources.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace brevark::platform::posix {

// Not waiting for a writer of a FIFO, nor taking a terminal as this process's own.
FileByteSource::FileByteSource(const std::filesystem::path& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {
  open_error_ = fd_ < 0 ? errno : 0;
}

FileByteSource::~FileByteSource() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t FileByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (fd_ >= 0 && done < out.size()) {
    const ssize_t got =
        ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

PosixVersionResources::PosixVersionResources(const Machine& machine,
                                             std::u16string_view program_path,
                                             ProgramVersion version)
    : machine_(machine), program_(machine.HostPath(program_path)) {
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
  std::filesystem::path opened_path;
  const auto source = machine_.OnHostPath(path, [&](const std::filesystem::path& host) {
    auto opened = host.empty() ? nullptr : std::make_unique<FileByteSource>(host);
    if (opened && !opened->is_open()) {
      open_error = errno = opened->open_error();
      opened.reset();
    }
    if (opened) opened_path = host;
    return opened;
  });
  if (!source) {
    return open_error == ENOENT || open_error == ENOTDIR ? kVersionFileMissing : kVersionNoResource;
  }
  if (!program_.empty() && opened_path == program_) {
    *out = program_version_;
    return 0;
  }
  return ReadPeVersionResource(*source, out);
}

}  // namespace brevark::platform::posix
