#include <windows.h>

#include "platform/win32/win32_shell.h"
#include "tools/run/console_window.h"

namespace brevark::tools {

// The process handle is signalled when it has ended.
bool WaitForProcessEnd(platform::StartedProcess& process) {
  const HANDLE handle = platform::win32::ProcessHandleOf(process);
  if (handle == nullptr) return false;
  if (::WaitForSingleObject(handle, INFINITE) == WAIT_FAILED) return false;
  return process.HasEnded();
}

}  // namespace brevark::tools
