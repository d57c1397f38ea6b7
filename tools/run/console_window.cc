#include "tools/run/console_window.h"

#include <algorithm>

#include "text/codepage.h"
#include "tools/run/run_result.h"
#include "tools/run/run_texts.h"

namespace brevark::tools {

void ConsoleWindow::Progress(std::u16string_view who, std::u16string_view text) {
  // A message's own line breaks read as blanks; every other control character is shown.
  std::u16string flat(text);
  std::replace(flat.begin(), flat.end(), u'\n', u' ');
  progress_ << OneLine(who) << ": " << OneLine(flat) << '\n' << std::flush;
}

common::MessageAnswer ConsoleWindow::ShowMessage(std::u16string_view text,
                                                 std::optional<std::u16string_view>,
                                                 common::MessageButtons buttons,
                                                 common::MessageIcon) {
  messages_.emplace_back(text);
  Progress(u"message", text);
  if (buttons == common::MessageButtons::kOk) return common::MessageAnswer::kOk;
  Progress(u"answer", answer_yes_ ? u"yes (--yes)" : u"no (without --yes nothing is changed)");
  return answer_yes_ ? common::MessageAnswer::kYes : common::MessageAnswer::kNo;
}

void ConsoleWindow::SetStatusText(std::u16string_view text) { Progress(u"status", text); }

void ConsoleWindow::InsertProductRow(int row, std::u16string_view name) {
  if (row < 0) return;
  const auto at = static_cast<std::size_t>(row);
  // A row beyond the end is appended: row 5 in a list of two lands at index 2.
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(std::min(at, rows_.size())),
               Row{std::u16string(name), u""});
}

void ConsoleWindow::SetProductRowText(int row, std::u16string_view text) {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
  Row& target = rows_[static_cast<std::size_t>(row)];
  target.text = text;
  Progress(target.name, text);
}

std::optional<common::MainWindow::Credentials> ConsoleWindow::AskSignIn(std::u16string_view product,
                                                                        std::u16string_view,
                                                                        std::u16string_view) {
  const std::u16string name(product);
  const auto found = sign_ins_.find(name);
  if (found == sign_ins_.end() || !signed_in_.insert(name).second) {
    if (found != sign_ins_.end()) refused_.insert(name);
    Progress(name, kSignInRefusedOutcome);
    return std::nullopt;
  }
  return found->second;
}

bool ConsoleWindow::WaitForEnd(platform::StartedProcess& process) {
  return WaitForProcessEnd(process);
}

}  // namespace brevark::tools
