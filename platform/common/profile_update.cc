#include "platform/common/profile_update.h"

#include "platform/common/profile_document.h"
#include "platform/last_error.h"
#include "platform/windows_errors.h"

namespace brevark::platform {

ProfileWriteResult UpdateHeldProfile(const std::function<std::unique_ptr<HeldProfileFile>()>& hold,
                                     const ProfilePlan& plan) {
  std::size_t planned = 0;
  for (int attempt = 0; attempt < kProfileUpdateAttempts; ++attempt) {
    const std::unique_ptr<HeldProfileFile> held = hold();
    if (const std::uint32_t error = held->error(); error != 0) {
      SetLastError(error);
      return {false, 0};
    }
    std::uint32_t read_error = 0;
    const std::optional<std::string> bytes = held->Read(read_error);
    if (!bytes) {
      SetLastError(read_error);
      return {false, 0};
    }
    ProfileDocument document = held->exists() ? ProfileDocument::Parse(*bytes) : ProfileDocument();
    if (!document.readable()) {
      SetLastError(kErrorInvalidData);
      return {false, 0};
    }
    const std::vector<ProfileEntry> entries = plan(document);
    if (entries.empty()) return {true, 0};
    planned = entries.size();
    if (const auto failed = document.SetAll(entries)) {
      SetLastError(kErrorInvalidParameter);
      return {false, *failed};
    }
    const std::uint32_t error = held->Commit(document.Serialize());
    if (error == HeldProfileFile::kFileChanged) continue;
    if (error != 0) {
      SetLastError(error);
      return {false, entries.size()};
    }
    return {true, entries.size()};
  }
  // Changed under every attempt: a writer that does not let go.
  SetLastError(kErrorSharingViolation);
  return {false, planned};
}

}  // namespace brevark::platform
