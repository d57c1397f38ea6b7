// The run lock on Windows: a mutex in the global namespace, which every session of the PC
// (other users, a service, a scheduled task) sees.
#pragma once

#include "platform/run_lock.h"
#include "platform/win32/handle.h"

namespace brevark::platform::win32 {

class Win32RunLock final : public RunLock {
 public:
  bool TryTake(std::u16string_view folder) override;
  void Release() override;

 private:
  Handle held_{nullptr};
};

}  // namespace brevark::platform::win32
