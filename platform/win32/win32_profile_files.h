// The profile-file port over the PC's files, with the same rules as the machine-directory
// port: the file is parsed once and kept while its size and times stay the same, every
// other line is kept on a write, and a write is one replacement of the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/common/document_profile_files.h"
#include "platform/common/profile_cache.h"
#include "platform/profile_files.h"

namespace brevark::platform::win32 {

class Win32ProfileFiles final : public DocumentProfileFiles {
 public:
  ProfileWriteResult UpdateStrings(std::u16string_view file, const ProfilePlan& plan) override;
  using ProfileFiles::WriteStrings;

 private:
  // What the opened file's handle tells of it: a replacement (new creation and change
  // times) or an in-place write (size, write and change times) changes it.
  struct Signature {
    std::uint64_t size = 0;
    std::uint64_t written = 0;
    std::uint64_t changed = 0;
    std::uint64_t created = 0;
    bool operator==(const Signature&) const = default;
  };

  std::shared_ptr<const ProfileDocument> Load(std::u16string_view file) override;

  ProfileCache<std::u16string, Signature> cache_;  // by the file's path
};

}  // namespace brevark::platform::win32
