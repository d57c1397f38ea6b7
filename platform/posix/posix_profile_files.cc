/*
 * Serves profile reads from a cache of parsed documents and sends updates through a held file that
 * is read and then replaced. A read opens the file first, and signature, size and bytes then
 * belong to that one opened file. An update goes by the host path and leaves the cache alone.
 */
#include "platform/posix/posix_profile_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/common/profile_update.h"
#include "platform/last_error.h"
#include "platform/posix/file_io.h"
#include "platform/windows_errors.h"

namespace brevark::platform::posix {

namespace {

struct OpenedFile {
  Descriptor fd;
  std::string host_path;
  struct stat info;
};

}  // namespace

std::shared_ptr<const ProfileDocument> PosixProfileFiles::Load(std::u16string_view file) {
  std::optional<OpenedFile> opened =
      machine_.OnHostPath(file, [](const std::filesystem::path& host_path) {
        std::optional<OpenedFile> result;
        if (host_path.empty()) return result;
        struct stat info {};
        Descriptor fd = OpenGuarded(host_path, O_RDONLY, 0, &info);
        if (fd.valid()) result = OpenedFile{std::move(fd), host_path.string(), info};
        return result;
      });
  // Null stands both for a name without a host path and for a file that could not be opened.
  if (!opened) return nullptr;
  return cache_.Get(opened->host_path, SignatureOf(opened->info), [&opened] {
    return ReadAll(opened->fd.get(), opened->info.st_size, kMaxProfileBytes);
  });
}

namespace {

class HeldFile final : public HeldProfileFile {
 public:
  explicit HeldFile(const std::filesystem::path& host_path) : replacement_(host_path) {}
  std::uint32_t error() const override { return WindowsErrorFromErrno(replacement_.error()); }
  bool exists() const override { return replacement_.exists(); }
  std::optional<std::string> Read(std::uint32_t& error_out) override {
    auto bytes = replacement_.Read(kMaxProfileBytes);
    // A file over kMaxProfileBytes gives EFBIG and is reported as invalid data; other failures
    // count as denied access.
    if (!bytes) error_out = errno == EFBIG ? kErrorInvalidData : kErrorAccessDenied;
    return bytes;
  }
  std::uint32_t Commit(std::string_view bytes) override {
    const int error = replacement_.Commit(bytes);
    // ESTALE keeps a code of its own, so that the caller can tell a changed file from a failed
    // write.
    return error == ESTALE ? kFileChanged : WindowsErrorFromErrno(error);
  }

 private:
  // Held for the replacement: another writer that holds the file makes this one fail, as
  // a file opened without sharing does.
  FileReplacement replacement_;
};

}  // namespace

ProfileWriteResult PosixProfileFiles::UpdateStrings(std::u16string_view file,
                                                    const ProfilePlan& plan) {
  const std::filesystem::path host_path = machine_.HostPath(file);
  if (host_path.empty()) return {false, 0};
  // Each call of the factory makes a new HeldFile, and with it a new FileReplacement.
  return UpdateHeldProfile([&host_path] { return std::make_unique<HeldFile>(host_path); }, plan);
}

}  // namespace brevark::platform::posix
