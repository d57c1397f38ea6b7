#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "tools/run/result_output.h"

namespace brevark::tools {

std::FILE* TakeStdoutForResult(bool with_progress) {
  std::fflush(stdout);
  const int result = ::_dup(_fileno(stdout));
  const int target = with_progress ? _fileno(stderr) : ::_open("NUL", _O_WRONLY | _O_BINARY);
  if (result < 0 || target < 0 || ::_dup2(target, _fileno(stdout)) < 0) return nullptr;
  if (target != _fileno(stderr)) ::_close(target);
  // The programs started inherit the process's standard handles, not the runtime's.
  ::SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(::_get_osfhandle(_fileno(stdout))));
  ::_setmode(result, _O_BINARY);
  return ::_fdopen(result, "wb");
}

bool StderrIsTerminal() {
  // NUL is a character device too: only a console answers for its mode.
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace brevark::tools
