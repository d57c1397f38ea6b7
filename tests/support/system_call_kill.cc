/*
 * Forks a child that asks to be traced and stops itself, then resumes it from one system call stop
 * to the next, counting entries until the asked call or the end of the step.
 */
#include "tests/support/system_call_kill.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace brevark::testing {

TracedStep RunStepKilledAtCall(const std::function<void()>& step, long n) {
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("no fork");
  if (child == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(120);
    ::raise(SIGSTOP);  // the tracer counts from here
    step();
    ::_exit(0);
  }
  int status = 0;
  // The child must be seen stopped before options can be set; one that could not be traced has
  // exited with 120 and ends here.
  if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
    throw std::runtime_error("the traced child did not start (exit status " + std::to_string(status) + ")");
  }
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
           reinterpret_cast<void*>(static_cast<long>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)));
  TracedStep traced;
  bool entering = true;  // the stops alternate: a call's entry, then its exit
  // The signal to hand over at the next resume, 0 for none; without it the child would lose its
  // own signals.
  int pass_on = 0;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<long>(pass_on)));
    pass_on = 0;
    if (::waitpid(child, &status, 0) != child) throw std::runtime_error("lost the traced child");
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the traced step failed: exit status " + std::to_string(WEXITSTATUS(status)));
      }
      return traced;
    }
    // PTRACE_O_TRACESYSGOOD adds 0x80 to the stop signal of a system call, which tells it from a
    // real SIGTRAP.
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass_on = WSTOPSIG(status);  // a signal of the child's own
      continue;
    }
    if (entering) {
      ++traced.calls;
      // With n = 3 two calls have run and the third has not. Counting starts at 1, so n = 0 never
      // matches.
      if (traced.calls == n) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        traced.killed = true;
        return traced;
      }
    }
    entering = !entering;
  }
}

}  // namespace brevark::testing
