#include "platform/posix/posix_profile_files.h"

#include "platform/last_error.h"
#include "platform/posix/file_io.h"
#include "platform/windows_errors.h"

namespace brevark::platform::posix {

std::shared_ptr<const ProfileDocument> PosixProfileFiles::Load(
    const std::filesystem::path& host_path) {
  const std::optional<FileSignature> signature = SignatureOf(host_path);
  if (!signature) {
    cache_.erase(host_path.string());
    return nullptr;
  }
  if (const auto found = cache_.find(host_path.string());
      found != cache_.end() && found->second.signature == *signature) {
    return found->second.document;
  }
  const std::optional<std::string> bytes = ReadWholeFile(host_path);
  if (!bytes) return nullptr;
  auto document = std::make_shared<const ProfileDocument>(ProfileDocument::Parse(*bytes));
  // A file changed while it was read is read again next time.
  if (SignatureOf(host_path) == signature) {
    cache_[host_path.string()] = Cached{*signature, document};
  }
  return document;
}

std::u16string PosixProfileFiles::GetString(std::u16string_view section,
                                            std::u16string_view key,
                                            std::u16string_view fallback, std::size_t size,
                                            std::u16string_view file) {
  if (size == 0) return {};
  const std::filesystem::path host_path = machine_.HostPath(file);
  const auto document = host_path.empty() ? nullptr : Load(host_path);
  std::optional<std::u16string_view> value;
  if (document) value = document->Find(section, key);
  return std::u16string(value.value_or(fallback).substr(0, size - 1));
}

std::vector<std::u16string> PosixProfileFiles::SectionNames(std::u16string_view file) {
  const std::filesystem::path host_path = machine_.HostPath(file);
  const auto document = host_path.empty() ? nullptr : Load(host_path);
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
  const auto current = Load(host_path);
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
