// The profile-file port over the machine's files. A file is parsed once and kept with the
// signature it had; every call checks the signature, so a write by another process is
// seen by the next read.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/posix/file_signature.h"
#include "platform/posix/machine.h"
#include "platform/common/profile_document.h"
#include "platform/profile_files.h"

namespace brevark::platform::posix {

class PosixProfileFiles final : public ProfileFiles {
 public:
  explicit PosixProfileFiles(const Machine& machine) : machine_(machine) {}

  std::u16string GetString(std::u16string_view section, std::u16string_view key,
                           std::u16string_view fallback, std::size_t size,
                           std::u16string_view file) override;
  std::vector<std::u16string> SectionNames(std::u16string_view file) override;
  ProfileWriteResult WriteStrings(std::u16string_view file,
                                  std::span<const ProfileEntry> entries) override;

 private:
  struct Cached {
    FileSignature signature;
    std::shared_ptr<const ProfileDocument> document;
  };

  // The file's current contents; nothing when there is no readable file.
  std::shared_ptr<const ProfileDocument> Load(const std::filesystem::path& host_path);

  const Machine& machine_;
  std::unordered_map<std::string, Cached> cache_;
};

}  // namespace brevark::platform::posix
