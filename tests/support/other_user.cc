/*
 * Looks up the account nobody once, then uses its ids to run code in a forked child or to hand
 * files over. The parent keeps its own rights, since only the child changes user.
 */
#include "tests/support/other_user.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace brevark::testing {
namespace {

struct Account {
  uid_t uid;
  gid_t gid;
};

// Copied at once: getpwnam's record is overwritten by the next lookup of any name.
const Account& Nobody() {
  // If the lookup throws, the static stays uninitialised and the next call tries again.
  static const Account account = [] {
    const passwd* entry = ::getpwnam("nobody");
    if (entry == nullptr) throw std::runtime_error("no user nobody on this machine");
    return Account{entry->pw_uid, entry->pw_gid};
  }();
  return account;
}

}  // namespace

bool CanBecomeOtherUser() { return ::geteuid() == 0 && ::getpwnam("nobody") != nullptr; }
uid_t OtherUserId() { return Nobody().uid; }
gid_t OtherGroupId() { return Nobody().gid; }

int RunAsOtherUser(const std::function<int()>& body) {
  // Both ids are fetched before the fork, so a missing account throws in the parent and not in the
  // child.
  const uid_t uid = OtherUserId();
  const gid_t gid = OtherGroupId();
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The groups go first: after setuid the child no longer has the right to change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(255);
    ::_exit(body() & 0xFF);
  }
  int status = 0;
  // 255 is kept for a failed change of user, so a body returning 255 or -1 also gives -1.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) {
    return -1;
  }
  return WEXITSTATUS(status);
}

void LetEveryoneReach(const std::filesystem::path& folder) {
  // /tmp/a/b is handled as b, a, tmp; the root has no relative path and ends the loop.
  for (std::filesystem::path at = folder; at.has_relative_path(); at = at.parent_path()) {
    struct stat info {};
    // Search bits are added to the present mode: 0700 becomes 0711.
    if (::stat(at.c_str(), &info) == 0) ::chmod(at.c_str(), (info.st_mode & 07777) | 0111);
  }
}

void GiveToOtherUser(const std::filesystem::path& path) {
  if (::lchown(path.c_str(), OtherUserId(), OtherGroupId()) != 0) {
    throw std::runtime_error("cannot give " + path.string() + " to the other user");
  }
}

}  // namespace brevark::testing
