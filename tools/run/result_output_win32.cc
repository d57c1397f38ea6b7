#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "tools/run/result_output.h"

namespace brevark::tools {

std::FILE* TakeStdoutForResult() {
  std::fflush(stdout);
  const int result = ::_dup(_fileno(stdout));
  if (result < 0 || ::_dup2(_fileno(stderr), _fileno(stdout)) < 0) return nullptr;
  // The programs started inherit the process's standard handles, not the runtime's.
  ::SetStdHandle(STD_OUTPUT_HANDLE, ::GetStdHandle(STD_ERROR_HANDLE));
  ::_setmode(result, _O_BINARY);
  return ::_fdopen(result, "wb");
}

}  // namespace brevark::tools
