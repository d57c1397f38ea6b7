#include "platform/win32/win32_run_lock.h"

namespace brevark::platform::win32 {

bool Win32RunLock::TryTake(std::u16string_view) {
  if (held_.valid()) return true;
  // Another user's mutex cannot be opened with this user's rights: it is there, so held.
  Handle mutex(::CreateMutexW(nullptr, FALSE, L"Global\\TARNIK.Brevark.Run"));
  if (!mutex.valid()) return false;
  // Abandoned: its owner ended without letting go; it is this process's now.
  const DWORD waited = ::WaitForSingleObject(mutex.get(), 0);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return false;
  held_ = std::move(mutex);
  return true;
}

void Win32RunLock::Release() {
  // A mutex is its owning thread's: the run's thread lets it go, as it took it.
  if (held_.valid()) ::ReleaseMutex(held_.get());
  held_ = Handle(nullptr);
}

}  // namespace brevark::platform::win32
