/*
 * Asks the terminal driver about standard input and flips its ECHO flag, leaving the other
 * terminal modes as they were read.
 */
#include <termios.h>
#include <unistd.h>

#include "tools/report/console_input.h"

namespace brevark::tools {

bool InputIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }

bool SetInputEcho(bool on) {
  termios mode{};
  if (::tcgetattr(STDIN_FILENO, &mode) != 0) return false;
  if (on) {
    mode.c_lflag |= ECHO;
  } else {
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  }
  return ::tcsetattr(STDIN_FILENO, TCSANOW, &mode) == 0;
}

}  // namespace brevark::tools
