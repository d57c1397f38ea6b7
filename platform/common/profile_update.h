// The writing of a profile file that both implementations share: the file held, its text
// read from what is held, the plan made on that text, and the replacement made only while
// the file is still the one read, planned again when it is not.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/profile_files.h"

namespace brevark::platform {

// A profile file held for its replacement by an implementation.
class HeldProfileFile {
 public:
  virtual ~HeldProfileFile() = default;
  // 0, or the Windows error that refuses writing the file.
  [[nodiscard]] virtual std::uint32_t error() const = 0;
  // Whether there was a file to hold.
  [[nodiscard]] virtual bool exists() const = 0;
  // The held file's bytes: empty for a file not there yet; nothing (with the Windows error
  // in error_out) when it cannot be read or is above kMaxProfileBytes.
  [[nodiscard]] virtual std::optional<std::string> Read(std::uint32_t& error_out) = 0;
  // Puts bytes in place of the file when it still holds what Read gave, under the same
  // name; kFileChanged when it does not. 0 or the Windows error of the failed step.
  [[nodiscard]] virtual std::uint32_t Commit(std::string_view bytes) = 0;

  static constexpr std::uint32_t kFileChanged = 0xFFFFFFFF;
};

// How often a file found changed before its replacement is read and planned again.
inline constexpr int kProfileUpdateAttempts = 5;

// UpdateStrings over files held by hold(), which makes a new hold for each attempt.
[[nodiscard]] ProfileWriteResult UpdateHeldProfile(
    const std::function<std::unique_ptr<HeldProfileFile>()>& hold, const ProfilePlan& plan);

}  // namespace brevark::platform
