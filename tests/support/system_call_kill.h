// Kills a step at a chosen system call, as strace's inject=...:signal=SIGKILL:when=N does:
// the step runs in a forked child that this process traces call by call, and the child is
// killed as it enters its n-th call, before that call runs. Walking n from 1 to the count
// kills the step at every point it has, whatever the machine's speed.
#pragma once

#include <functional>

namespace brevark::testing {

struct TracedStep {
  bool killed = false;  // killed at the asked call; false when the step ended before it
  long calls = 0;       // the calls the child entered, the one it was killed at included
};

// n == 0 lets the step run to its end (its count of calls then ends with its exit).
TracedStep RunStepKilledAtCall(const std::function<void()>& step, long n);

}  // namespace brevark::testing
