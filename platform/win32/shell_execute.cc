#include "platform/win32/shell_execute.h"

namespace brevark::platform::win32 {

BOOL ShellExecuteFile(SHELLEXECUTEINFOW* info) { return ::ShellExecuteExW(info); }

}  // namespace brevark::platform::win32
