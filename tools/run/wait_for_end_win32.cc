#include <windows.h>

#include <cstdint>

#include "tools/run/console_window.h"

namespace brevark::tools {

// The process handle is signalled when it has ended.
bool WaitForProcessEnd(platform::StartedProcess& process) {
  const auto handle = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(process.exit_notifier()));
  if (process.exit_notifier() < 0 || handle == nullptr) return false;
  if (::WaitForSingleObject(handle, INFINITE) == WAIT_FAILED) return false;
  return process.HasEnded();
}

}  // namespace brevark::tools
