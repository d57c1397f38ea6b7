// What the core needs of the main window, and all it may do with it. The Qt window
// implements it; tests drive the core through a second implementation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/shell.h"

namespace brevark::app {

enum class MessageButtons { kOk, kYesNo };
enum class MessageIcon { kNone, kWarning };
enum class MessageAnswer { kOk, kYes, kNo };

class MainWindow {
 public:
  virtual ~MainWindow() = default;

  [[nodiscard]] virtual std::u16string Caption() const = 0;
  virtual void SetCaption(std::u16string_view caption) = 0;

  // A modal message box owned by the window. Without a caption the box carries the
  // application's title.
  virtual MessageAnswer ShowMessage(std::u16string_view text,
                                    std::optional<std::u16string_view> caption,
                                    MessageButtons buttons, MessageIcon icon) = 0;

  // Status line (control 1003).
  virtual void SetStatusText(std::u16string_view text) = 0;

  // Posts the run message to the window's own queue; it arrives after what is waiting.
  virtual void PostRunCountermeasure() = 0;

  // Dispatches every event that is waiting and returns; never waits.
  virtual void PumpMessages() = 0;

  // Keeps dispatching events until the process has ended, without spinning; false when
  // it cannot be waited for.
  [[nodiscard]] virtual bool WaitForEnd(platform::StartedProcess& process) = 0;
};

}  // namespace brevark::app
