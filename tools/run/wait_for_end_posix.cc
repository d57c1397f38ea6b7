#include <poll.h>

#include <cerrno>

#include "tools/run/console_window.h"

namespace brevark::tools {

// The process's exit notifier becomes readable when it has ended.
bool WaitForProcessEnd(platform::StartedProcess& process) {
  const platform::WaitHandle ended = process.exit_notifier();
  if (!ended.valid()) return false;
  while (!process.HasEnded()) {
    pollfd watch{ended.descriptor(), POLLIN, 0};
    if (::poll(&watch, 1, -1) < 0 && errno != EINTR) return false;
  }
  return true;
}

}  // namespace brevark::tools
