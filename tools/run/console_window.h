// The core's window interface without a window, for an unattended run: the question is
// answered as the command line says, sign-ins come from the credentials given, and every
// row text, status text and message goes to the progress stream as one line.
#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/common/main_window.h"

namespace brevark::tools {

using SignIns = std::map<std::u16string, common::MainWindow::Credentials>;  // by display name

class ConsoleWindow final : public common::MainWindow {
 public:
  ConsoleWindow(bool answer_yes, const SignIns& sign_ins, std::ostream& progress)
      : answer_yes_(answer_yes), sign_ins_(sign_ins), progress_(progress) {}

  [[nodiscard]] std::u16string Caption() const override { return caption_; }
  void SetCaption(std::u16string_view caption) override { caption_ = caption; }
  common::MessageAnswer ShowMessage(std::u16string_view text,
                                    std::optional<std::u16string_view> caption,
                                    common::MessageButtons buttons,
                                    common::MessageIcon icon) override;
  void SetStatusText(std::u16string_view text) override;
  void SetupProductList() override { rows_.clear(); }
  void InsertProductRow(int row, std::u16string_view name) override;
  void SetProductRowText(int row, std::u16string_view text) override;
  void FitProductColumns() override {}
  void EnableCloseButton(bool) override {}
  // The product's sign-in from the credentials, once: asked again, the values were refused.
  [[nodiscard]] std::optional<Credentials> AskSignIn(std::u16string_view product,
                                                     std::u16string_view user,
                                                     std::u16string_view password) override;
  void PostRunCountermeasure() override { run_posted_ = true; }
  void PumpMessages() override {}
  [[nodiscard]] bool WaitForEnd(platform::StartedProcess& process) override;
  // Nothing has to stay alive meanwhile: the work is done on this thread. The row text
  // before each attempt is its progress line.
  void RunAside(const std::function<void()>& work) override { work(); }

  [[nodiscard]] bool run_posted() const { return run_posted_; }
  struct Row {
    std::u16string name;
    std::u16string text;
  };
  [[nodiscard]] const std::vector<Row>& rows() const { return rows_; }
  [[nodiscard]] const std::vector<std::u16string>& messages() const { return messages_; }
  // The products whose credentials their database refused.
  [[nodiscard]] const std::set<std::u16string>& refused() const { return refused_; }

 private:
  void Progress(std::u16string_view who, std::u16string_view text);

  bool answer_yes_;
  const SignIns& sign_ins_;
  std::ostream& progress_;
  std::u16string caption_;
  std::vector<Row> rows_;
  std::vector<std::u16string> messages_;
  std::set<std::u16string> signed_in_;
  std::set<std::u16string> refused_;
  bool run_posted_ = false;
};

// Blocks until the started process has ended (no window to keep alive).
[[nodiscard]] bool WaitForProcessEnd(platform::StartedProcess& process);

}  // namespace brevark::tools
