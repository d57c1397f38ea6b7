/*
 * Forks a child that takes the lock and sleeps, while a pipe tells the parent when to go on; the
 * destructor kills and reaps that child.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/held_file.h"

namespace brevark::testing {

HeldFile::HeldFile(const std::filesystem::path& path) {
  int ready[2];
  if (::pipe(ready) != 0) throw std::runtime_error("no pipe");
  const pid_t holder = ::fork();
  if (holder < 0) throw std::runtime_error("no fork");
  if (holder == 0) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    ::flock(fd, LOCK_EX);
    char byte = 1;
    // The parent waits for this byte; if it cannot be written, the parent's read fails.
    if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  holder_ = holder;
  ::close(ready[1]);
  char byte = 0;
  // The parent's own write end is closed by now, so a child that dies early gives end of file (0)
  // here instead of blocking the read for ever.
  const bool held = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (!held) throw std::runtime_error("the holder did not start");
}

HeldFile::~HeldFile() {
  ::kill(static_cast<pid_t>(holder_), SIGKILL);
  ::waitpid(static_cast<pid_t>(holder_), nullptr, 0);
}

}  // namespace brevark::testing
