// A guard against a hang, never a measure of speed: a step that has not ended within its
// limit (minutes) ends the test process with "hung: WHAT", so a hang is told from a
// wrong result and no test waits for ever.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace brevark::testing {

inline constexpr std::chrono::seconds kHangLimit{std::chrono::minutes(3)};

class HangGuard {
 public:
  explicit HangGuard(std::string what, std::chrono::seconds limit = kHangLimit);
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
  ~HangGuard();  // the step has ended

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread watcher_;
};

}  // namespace brevark::testing
