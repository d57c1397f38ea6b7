// Kills a step at a chosen system call, as strace's inject=...:signal=SIGKILL:when=N does:
// the step runs in a forked child that this process traces call by call, and the child is
// killed as it enters the n-th of its calls that may change a file (an open, a write, a
// rename, a removal, a flush, a change of rights...), before that call runs. A kill at any
// other call leaves the files as the kill at the next such call does, so walking n from 1
// to the count tries every state the step can leave, whatever the machine's speed.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace brevark::testing {

struct TracedStep {
  bool killed = false;  // killed at the asked call; false when the step ended before it
  long changes = 0;     // the changing calls the child entered (its exit is the last one)
};

// n == 0 lets the step run to its end, to count its changing calls.
TracedStep RunStepKilledAtChange(const std::function<void()>& step, long n);

// What lies below a folder, so that each killed run starts from it: a kill leaves
// temporary files behind, which the next run would find and take away, and so make calls
// of its own. Restore() removes whatever has come since and writes the kept files back.
class FolderState {
 public:
  explicit FolderState(std::filesystem::path root);
  void Restore() const;
  // Whether anything has come below the folder since, or gone.
  [[nodiscard]] bool Changed() const;

 private:
  // The paths below the folder that it did not hold, and how many of its own it still holds.
  [[nodiscard]] std::vector<std::filesystem::path> Arrived(std::size_t* kept) const;

  std::filesystem::path root_;
  std::map<std::filesystem::path, std::string> files_;
  std::set<std::filesystem::path> folders_;
};

}  // namespace brevark::testing
