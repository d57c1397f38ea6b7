// The profile-file port over the machine's files. A file is parsed once and kept with the
// signature it had; every read opens the file and checks the signature of what it opened,
// so a write by another process is seen by the next read.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/document_profile_files.h"
#include "platform/common/profile_cache.h"
#include "platform/posix/file_signature.h"
#include "platform/posix/machine.h"
#include "platform/profile_files.h"

namespace brevark::platform::posix {

class PosixProfileFiles final : public DocumentProfileFiles {
 public:
  explicit PosixProfileFiles(const Machine& machine) : machine_(machine) {}

  ProfileWriteResult UpdateStrings(std::u16string_view file, const ProfilePlan& plan) override;
  using ProfileFiles::WriteStrings;

 private:
  std::shared_ptr<const ProfileDocument> Load(std::u16string_view file) override;

  const Machine& machine_;
  ProfileCache<std::string, FileSignature> cache_;  // by host path
};

}  // namespace brevark::platform::posix
