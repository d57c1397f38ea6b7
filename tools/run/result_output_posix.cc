#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "tools/run/result_output.h"

namespace brevark::tools {
namespace {

// Caught rather than ignored, so that the programs the run starts get the default back.
void OnClosedOutput(int) {}

}  // namespace

std::FILE* TakeStdoutForResult(bool with_progress) {
  // A closed output (a pipe to `head`) must never end a run in the middle of changing the
  // PC: writes to it then fail, and the run goes on.
  struct sigaction action {};
  action.sa_handler = OnClosedOutput;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(SIGPIPE, &action, nullptr);
  std::fflush(stdout);
  const int result = ::dup(STDOUT_FILENO);
  const int target = with_progress ? STDERR_FILENO : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (result < 0 || target < 0 || ::dup2(target, STDOUT_FILENO) < 0) return nullptr;
  if (target != STDERR_FILENO) ::close(target);
  return ::fdopen(result, "w");
}

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace brevark::tools
