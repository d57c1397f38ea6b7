// The reads of the profile-file port over parsed documents, the same on both back ends: a
// back end says how a file is loaded (platform/common/profile_cache.h keeps what it read).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/common/profile_document.h"
#include "platform/profile_files.h"

namespace brevark::platform {

class DocumentProfileFiles : public ProfileFiles {
 public:
  std::u16string GetString(std::u16string_view section, std::u16string_view key,
                           std::u16string_view fallback, std::size_t size,
                           std::u16string_view file) override;
  std::vector<std::u16string> SectionNames(std::u16string_view file) override;
  std::unique_ptr<ProfileView> Snapshot(std::u16string_view file, std::size_t size) override;

 protected:
  // The file's current contents, also when they do not read as a profile (readable() is
  // false); nothing when there is no file or it cannot be read.
  virtual std::shared_ptr<const ProfileDocument> Load(std::u16string_view file) = 0;
};

}  // namespace brevark::platform
