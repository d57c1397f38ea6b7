// Starting files and programs through the shell, with a verb ("open", "runas").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace brevark::platform {

// What a wait for a started process's end waits on: on Linux a descriptor that becomes
// readable at the end, on Windows the process handle, signalled at the end.
class WaitHandle {
 public:
  WaitHandle() = default;  // none: nothing to wait on
  [[nodiscard]] static WaitHandle OfDescriptor(int descriptor) {
    return WaitHandle(descriptor < 0 ? kNone : descriptor);
  }
  [[nodiscard]] static WaitHandle OfHandle(void* handle) {
    return WaitHandle(handle == nullptr ? kNone : reinterpret_cast<std::intptr_t>(handle));
  }
  [[nodiscard]] bool valid() const { return value_ != kNone; }
  [[nodiscard]] int descriptor() const { return static_cast<int>(value_); }
  [[nodiscard]] void* handle() const { return valid() ? reinterpret_cast<void*>(value_) : nullptr; }

 private:
  static constexpr std::intptr_t kNone = -1;
  explicit WaitHandle(std::intptr_t value) : value_(value) {}
  std::intptr_t value_ = kNone;
};

// A program the shell started; the caller may wait for its end.
class StartedProcess {
 public:
  virtual ~StartedProcess() = default;
  [[nodiscard]] virtual WaitHandle exit_notifier() const = 0;
  // True once the process has ended (it is then reaped).
  [[nodiscard]] virtual bool HasEnded() = 0;
};

struct ShellResult {
  bool started = false;
  // The started process, when the shell hands one back (not for a folder or document
  // given to the desktop's opener).
  std::unique_ptr<StartedProcess> process;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // file and working_folder may hold %NAME% references, expanded before the start. "runas"
  // asks for elevation first; a refusal is not started.
  [[nodiscard]] virtual ShellResult Execute(std::u16string_view verb, std::u16string_view file,
                                            std::u16string_view parameters,
                                            std::u16string_view working_folder) = 0;
};

}  // namespace brevark::platform
