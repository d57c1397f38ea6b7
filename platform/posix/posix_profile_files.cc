#include "platform/posix/posix_profile_files.h"

#include <fcntl.h>

#include <algorithm>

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
  const std::optional<std::string> bytes = ReadAll(fd.get(), opened.st_size);
  if (!bytes) return nullptr;
  auto document = std::make_shared<const ProfileDocument>(ProfileDocument::Parse(*bytes));
  // Kept with the signature from before the read: a file changed while it was read no longer
  // has it, so the next call reads it again.
  if (cache_.size() == kCachedFiles) cache_.pop_back();
  cache_.insert(cache_.begin(), Cached{std::move(key), SignatureOf(opened), document});
  return document;
}

std::u16string PosixProfileFiles::GetString(std::u16string_view section,
                                            std::u16string_view key,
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

ProfileWriteResult PosixProfileFiles::WriteStrings(std::u16string_view file,
                                                   std::span<const ProfileEntry> entries) {
  const std::filesystem::path host_path = machine_.HostPath(file);
  if (host_path.empty()) return {false, 0};
  // Held for the replacement: another writer that holds the file makes this one fail, as
  // a file opened without sharing does.
  FileReplacement replacement(host_path);
  if (replacement.error() != 0) {
    SetLastError(WindowsErrorFromErrno(replacement.error()));
    return {false, 0};
  }
  const auto current = Read(host_path);
  if (!current && SignatureOf(host_path)) {  // there, but unreadable
    SetLastError(kErrorAccessDenied);
    return {false, 0};
  }
  ProfileDocument document = current ? *current : ProfileDocument();
  if (const auto failed = document.SetAll(entries)) {
    SetLastError(kErrorInvalidParameter);
    return {false, *failed};
  }
  if (const int error = replacement.Commit(document.Serialize()); error != 0) {
    SetLastError(WindowsErrorFromErrno(error));
    return {false, entries.size()};
  }
  return {true, entries.size()};
}

}  // namespace brevark::platform::posix
