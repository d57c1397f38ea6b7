/*
 * Runs a watcher thread that sleeps on a condition variable until the destructor sets done_ or the
 * limit passes, whichever comes first.
 */
#include "tests/support/hang_guard.h"

#include <cstdio>
#include <cstdlib>

namespace brevark::testing {

HangGuard::HangGuard(std::string what, std::chrono::seconds limit)
    : watcher_([this, what = std::move(what), limit] {
        std::unique_lock lock(mutex_);
        if (ended_.wait_for(lock, limit, [this] { return done_; })) return;
        std::fprintf(stderr, "hung: %s (not ended after %lld s)\n", what.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        // _Exit runs no destructors or exit handlers, which might wait on the very step that
        // hangs.
        std::_Exit(124);
      }) {}

HangGuard::~HangGuard() {
  {
    const std::lock_guard lock(mutex_);
    done_ = true;
  }
  ended_.notify_one();
  watcher_.join();
}

}  // namespace brevark::testing
