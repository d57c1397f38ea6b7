// The one call through which the shell port starts a file: ShellExecuteExW. It has a file
// of its own, so that a test build can link a stand-in for the system call in its place (an
// elevation prompt that the user answers No, which Wine never shows).
#pragma once

#include <windows.h>

#include <shellapi.h>

namespace brevark::platform::win32 {

// As ShellExecuteExW: FALSE with the last error set when nothing was started
// (ERROR_CANCELLED when the user refused the elevation prompt).
BOOL ShellExecuteFile(SHELLEXECUTEINFOW* info);

}  // namespace brevark::platform::win32
