// What the core needs of the main window, and all it may do with it. The Qt window and the
// Windows dialog implement it, brevark-run's console window stands in for it unattended,
// and the core's tests drive the core through a fake.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/shell.h"

namespace brevark::common {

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

  // The product list (control 1001): grid lines, full-row and single selection, and the
  // columns "製品" and "情報".
  virtual void SetupProductList() = 0;
  // Row `row` with the product's name in column 0 and its position as the row's data.
  virtual void InsertProductRow(int row, std::u16string_view name) = 0;
  // Column 1 ("情報") of a row.
  virtual void SetProductRowText(int row, std::u16string_view text) = 0;
  // Column 0 fitted to its longest text, column 1 takes the rest of the list's width.
  virtual void FitProductColumns() = 0;

  // The close button (control 2). While it is disabled the window cannot be closed in any
  // other way either (Esc, the close box), so a run always goes on to its end.
  virtual void EnableCloseButton(bool enabled) = 0;

  // The sign-in dialog (dialog 129) for the product, filled with user and password; the
  // values confirmed with OK, or nothing when it was cancelled.
  struct Credentials {
    std::u16string user;
    std::u16string password;
  };
  [[nodiscard]] virtual std::optional<Credentials> AskSignIn(std::u16string_view product,
                                                             std::u16string_view user,
                                                             std::u16string_view password) = 0;

  // Posts the run message to the window's own queue; it arrives after what is waiting.
  virtual void PostRunCountermeasure() = 0;

  // Dispatches every event that is waiting and returns; never waits.
  virtual void PumpMessages() = 0;

  // Keeps dispatching events until the process has ended, without spinning; false when
  // it cannot be waited for.
  [[nodiscard]] virtual bool WaitForEnd(platform::StartedProcess& process) = 0;

  // Runs work on a thread of its own and keeps dispatching events, without spinning, until
  // it has ended: the window repaints and answers while work waits (a test connection to a
  // server that does not answer). work touches nothing of the window's.
  virtual void RunAside(const std::function<void()>& work) = 0;
};

}  // namespace brevark::common
