// The profile-file port over the machine's files. A file is parsed once and kept with the
// signature it had; every call checks the signature, so a write by another process is
// seen by the next read.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/profile_document.h"
#include "platform/posix/file_signature.h"
#include "platform/posix/machine.h"
#include "platform/profile_files.h"

namespace brevark::platform::posix {

class PosixProfileFiles final : public ProfileFiles {
 public:
  explicit PosixProfileFiles(const Machine& machine) : machine_(machine) {}

  std::u16string GetString(std::u16string_view section, std::u16string_view key,
                           std::u16string_view fallback, std::size_t size,
                           std::u16string_view file) override;
  std::vector<std::u16string> SectionNames(std::u16string_view file) override;
  ProfileWriteResult UpdateStrings(std::u16string_view file, const ProfilePlan& plan) override;
  using ProfileFiles::WriteStrings;

 private:
  struct Cached {
    std::string host_path;
    FileSignature signature;
    std::shared_ptr<const ProfileDocument> document;
  };

  // The file's current contents; nothing (errno set) when there is no readable file.
  std::shared_ptr<const ProfileDocument> Load(std::u16string_view file);
  std::shared_ptr<const ProfileDocument> Read(const std::filesystem::path& host_path);

  // The files read last, the most recent first: a product's files are read a few times in a
  // row, the settings file all through a run. Older ones are read again when asked for, so
  // what is held stays the same however many files a machine has.
  static constexpr std::size_t kCachedFiles = 16;

  const Machine& machine_;
  std::vector<Cached> cache_;
};

}  // namespace brevark::platform::posix
