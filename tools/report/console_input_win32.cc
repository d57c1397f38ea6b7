/*
 * Takes standard input for a console when GetConsoleMode accepts its handle, so a pipe or file
 * counts as none, and switches only the echo flag.
 */
#include <windows.h>

#include "tools/report/console_input.h"

namespace brevark::tools {

bool InputIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool SetInputEcho(bool on) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (::GetConsoleMode(input, &mode) == 0) return false;
  mode = on ? (mode | ENABLE_ECHO_INPUT) : (mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  return ::SetConsoleMode(input, mode) != 0;
}

}  // namespace brevark::tools
