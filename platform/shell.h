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
    WaitHandle wait;
    wait.descriptor_ = descriptor < 0 ? -1 : descriptor;
    return wait;
  }
  [[nodiscard]] static WaitHandle OfHandle(void* handle) {
    WaitHandle wait;
    wait.handle_ = handle;
    return wait;
  }
  [[nodiscard]] bool valid() const { return descriptor_ >= 0 || handle_ != nullptr; }
  [[nodiscard]] int descriptor() const { return descriptor_; }  // -1 for none
  [[nodiscard]] void* handle() const { return handle_; }        // null for none

 private:
  int descriptor_ = -1;
  void* handle_ = nullptr;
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
