#include "platform/posix/posix_profile_files.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "platform/common/profile_update.h"
#include "platform/last_error.h"
#include "platform/posix/file_io.h"
#include "platform/windows_errors.h"

namespace brevark::platform::posix {

std::shared_ptr<const ProfileDocument> PosixProfileFiles::Load(std::u16string_view file) {
  return machine_.OnHostPath(file, [this](const std::filesystem::path& host_path) {
    return host_path.empty() ? nullptr : Read(host_path);
  });
}

std::shared_ptr<const ProfileDocument> PosixProfileFiles::Read(
    const std::filesystem::path& host_path) {
  std::string key = host_path.string();
  const auto found = std::find_if(cache_.begin(), cache_.end(),
                                  [&key](const Cached& cached) { return cached.host_path == key; });
  if (found != cache_.end()) {
    if (SignatureOf(host_path) == found->signature) {
      std::rotate(cache_.begin(), found, found + 1);
      return cache_.front().document;
    }
    cache_.erase(found);
  }
  struct stat opened {};
  const Descriptor fd = OpenGuarded(host_path, O_RDONLY, 0, &opened);
  if (!fd.valid()) return nullptr;
  const std::optional<std::string> bytes = ReadAll(fd.get(), opened.st_size, kMaxProfileBytes);
  if (!bytes) return nullptr;
  auto document = std::make_shared<const ProfileDocument>(ProfileDocument::Parse(*bytes));
  if (!document->readable()) return nullptr;
  // Kept with the signature from before the read: a file changed while it was read no longer
  // has it, so the next call reads it again.
  if (cache_.size() == kCachedFiles) cache_.pop_back();
  cache_.insert(cache_.begin(), Cached{std::move(key), SignatureOf(opened), document});
  return document;
}

std::u16string PosixProfileFiles::GetString(std::u16string_view section, std::u16string_view key,
                                            std::u16string_view fallback, std::size_t size,
                                            std::u16string_view file) {
  if (size == 0) return {};
  const auto document = Load(file);
  std::optional<std::u16string_view> value;
  if (document) value = document->Find(section, key);
  return std::u16string(value.value_or(fallback).substr(0, size - 1));
}

std::vector<std::u16string> PosixProfileFiles::SectionNames(std::u16string_view file) {
  const auto document = Load(file);
  return document ? document->SectionNames() : std::vector<std::u16string>();
}

namespace {

class HeldFile final : public HeldProfileFile {
 public:
  explicit HeldFile(const std::filesystem::path& host_path) : replacement_(host_path) {}
  std::uint32_t error() const override { return WindowsErrorFromErrno(replacement_.error()); }
  bool exists() const override { return replacement_.exists(); }
  std::optional<std::string> Read(std::uint32_t& error_out) override {
    auto bytes = replacement_.Read(kMaxProfileBytes);
    if (!bytes) error_out = errno == EFBIG ? kErrorInvalidData : kErrorAccessDenied;
    return bytes;
  }
  std::uint32_t Commit(std::string_view bytes) override {
    const int error = replacement_.Commit(bytes);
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
  return UpdateHeldProfile([&host_path] { return std::make_unique<HeldFile>(host_path); }, plan);
}

}  // namespace brevark::platform::posix
