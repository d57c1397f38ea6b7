// The profile-file port over the PC's files, with the same rules as the machine-directory
// port: the file is parsed once and kept while its size and times stay the same, every
// other line is kept on a write, and a write is one replacement of the file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/common/profile_document.h"
#include "platform/profile_files.h"

namespace brevark::platform::win32 {

class Win32ProfileFiles final : public ProfileFiles {
 public:
  std::u16string GetString(std::u16string_view section, std::u16string_view key,
                           std::u16string_view fallback, std::size_t size,
                           std::u16string_view file) override;
  std::vector<std::u16string> SectionNames(std::u16string_view file) override;
  ProfileWriteResult UpdateStrings(std::u16string_view file, const ProfilePlan& plan) override;
  using ProfileFiles::WriteStrings;

 private:
  struct Signature {
    std::uint64_t size = 0;
    std::uint64_t written = 0;
    std::uint64_t created = 0;
    bool operator==(const Signature&) const = default;
  };
  struct Cached {
    Signature signature;
    std::shared_ptr<const ProfileDocument> document;
  };

  [[nodiscard]] static std::optional<Signature> SignatureOf(std::u16string_view file);
  std::shared_ptr<const ProfileDocument> Load(std::u16string_view file);

  std::map<std::u16string, Cached> cache_;
};

}  // namespace brevark::platform::win32
