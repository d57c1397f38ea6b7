// A main window for the core's tests: it records what the core shows and answers the
// questions with what the test says.
#pragma once

#include <poll.h>

#include <deque>
#include <string>
#include <vector>

#include "core/app/main_window.h"

namespace brevark::testing {

struct ShownMessage {
  std::u16string text;
  std::optional<std::u16string> caption;
  app::MessageButtons buttons;
  app::MessageIcon icon;
};

class FakeWindow final : public app::MainWindow {
 public:
  std::u16string Caption() const override { return caption; }
  void SetCaption(std::u16string_view text) override { caption = text; }
  app::MessageAnswer ShowMessage(std::u16string_view text,
                                 std::optional<std::u16string_view> box_caption,
                                 app::MessageButtons buttons, app::MessageIcon icon) override {
    messages.push_back({std::u16string(text),
                        box_caption ? std::optional<std::u16string>(*box_caption) : std::nullopt,
                        buttons, icon});
    if (answers.empty()) return app::MessageAnswer::kOk;
    const app::MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void SetStatusText(std::u16string_view text) override { status = text; }
  void PostRunCountermeasure() override { ++posted_runs; }
  void PumpMessages() override { ++pumps; }
  bool WaitForEnd(platform::StartedProcess& process) override {
    if (process.exit_notifier() < 0) return false;
    while (!process.HasEnded()) {
      pollfd fd{process.exit_notifier(), POLLIN, 0};
      ::poll(&fd, 1, 1000);
    }
    return true;
  }

  std::u16string caption = u"Brevark";
  std::u16string status;
  std::vector<ShownMessage> messages;
  std::deque<app::MessageAnswer> answers;
  int posted_runs = 0;
  int pumps = 0;
};

}  // namespace brevark::testing
