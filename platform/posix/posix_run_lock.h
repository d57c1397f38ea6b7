// The run lock over the machine: an exclusive flock on the folder given itself, opened by
// the rules of folders that every user may write.
#pragma once

#include "platform/posix/file_io.h"
#include "platform/posix/machine.h"
#include "platform/run_lock.h"

namespace brevark::platform::posix {

class PosixRunLock final : public RunLock {
 public:
  explicit PosixRunLock(const Machine& machine) : machine_(machine) {}
  bool TryTake(std::u16string_view folder) override;
  // Closing the folder's one descriptor ends the flock.
  void Release() override { held_ = Descriptor(); }

 private:
  const Machine& machine_;
  Descriptor held_;
};

}  // namespace brevark::platform::posix
