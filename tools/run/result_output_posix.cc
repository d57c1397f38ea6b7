#include <signal.h>
#include <unistd.h>

#include "tools/run/result_output.h"

namespace brevark::tools {
namespace {

// Caught rather than ignored, so that the programs the run starts get the default back.
void OnClosedOutput(int) {}

}  // namespace

std::FILE* TakeStdoutForResult() {
  // A closed output (a pipe to `head`) must never end a run in the middle of changing the
  // PC: writes to it then fail, and the run goes on.
  struct sigaction action{};
  action.sa_handler = OnClosedOutput;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(SIGPIPE, &action, nullptr);
  std::fflush(stdout);
  const int result = ::dup(STDOUT_FILENO);
  if (result < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return nullptr;
  return ::fdopen(result, "w");
}

}  // namespace brevark::tools
