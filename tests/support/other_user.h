// A second local user for the tests: the account nobody, as a user without rights of ours.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>

namespace brevark::testing {

// Whether the tests may become another user (they run as root).
[[nodiscard]] bool CanBecomeOtherUser();
[[nodiscard]] uid_t OtherUserId();
[[nodiscard]] gid_t OtherGroupId();

// Runs body in a child process as that user; its result, or -1 when the child could not
// become the user or ended by a signal.
[[nodiscard]] int RunAsOtherUser(const std::function<int()>& body);

// Gives the folder and every folder above it up to (not including) / search rights for
// every user, so the other user can reach what lies inside.
void LetEveryoneReach(const std::filesystem::path& folder);

// The file or folder now belongs to the other user.
void GiveToOtherUser(const std::filesystem::path& path);

}  // namespace brevark::testing
