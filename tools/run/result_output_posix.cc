#include <unistd.h>

#include "tools/run/result_output.h"

namespace brevark::tools {

std::FILE* TakeStdoutForResult() {
  std::fflush(stdout);
  const int result = ::dup(STDOUT_FILENO);
  if (result < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return nullptr;
  return ::fdopen(result, "w");
}

}  // namespace brevark::tools
