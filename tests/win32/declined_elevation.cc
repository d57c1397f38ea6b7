// A PC whose user answers No at every elevation prompt: linked into a test build of
// brevark-run.exe in place of the shell port's system call, it refuses every "runas" as
// Windows does then (FALSE, ERROR_CANCELLED) and starts everything else as the system does.
#include <cwchar>

#include "platform/win32/shell_execute.h"

namespace brevark::platform::win32 {

BOOL ShellExecuteFile(SHELLEXECUTEINFOW* info) {
  if (info->lpVerb != nullptr && std::wcscmp(info->lpVerb, L"runas") == 0) {
    ::SetLastError(ERROR_CANCELLED);
    return FALSE;
  }
  return ::ShellExecuteExW(info);
}

}  // namespace brevark::platform::win32
