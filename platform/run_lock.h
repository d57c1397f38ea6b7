// One Brevark run at a time on the PC, whichever user or program (the window, brevark-run,
// brevark-undo) runs it: two runs at once would each save over the other's work.
#pragma once

#include <string_view>

namespace brevark::platform {

class RunLock {
 public:
  virtual ~RunLock() = default;

  // Takes the PC's run lock for the rest of this process; false when another process holds
  // it (or it cannot be had at all). Taking it again in the same process succeeds. folder:
  // the common application-data folder, which a system without named objects locks itself:
  // no user may remove or replace it, as every user could a file in a folder open to all.
  [[nodiscard]] virtual bool TryTake(std::u16string_view folder) = 0;
  // Lets the lock go, when this process's run has ended; nothing when it is not held.
  virtual void Release() = 0;
};

}  // namespace brevark::platform
