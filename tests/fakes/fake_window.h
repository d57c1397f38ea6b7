// A main window for the core's tests: it records what the core shows and answers the
// questions with what the test says. Work run aside runs on a thread of its own, as in the
// real windows; what the core shows from any other thread than the window's is counted.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#endif

#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "core/common/main_window.h"

namespace brevark::testing {

struct ShownMessage {
  std::u16string text;
  std::optional<std::u16string> caption;
  common::MessageButtons buttons;
  common::MessageIcon icon;
};

class FakeWindow final : public common::MainWindow {
 public:
  std::u16string Caption() const override { return caption; }
  void SetCaption(std::u16string_view text) override { caption = text; }
  // Answers are used up from the front, one per message. Once they run out the answer is kOk,
  // whatever buttons were shown: with one answer queued, the second message gets kOk.
  common::MessageAnswer ShowMessage(std::u16string_view text,
                                    std::optional<std::u16string_view> box_caption,
                                    common::MessageButtons buttons,
                                    common::MessageIcon icon) override {
    CountForeignThread();
    // A missing caption is kept as nullopt, apart from an empty one, so a test can tell the two.
    messages.push_back({std::u16string(text),
                        box_caption ? std::optional<std::u16string>(*box_caption) : std::nullopt,
                        buttons, icon});
    if (answers.empty()) return common::MessageAnswer::kOk;
    const common::MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void SetStatusText(std::u16string_view text) override {
    CountForeignThread();
    status = text;
  }
  void SetupProductList() override {
    ++list_setups;
    rows.clear();
  }
  void InsertProductRow(int row, std::u16string_view name) override {
    // The rows from this one on move down: with A and B, inserting C at 1 gives A, C, B. The row
    // must lie between 0 and rows.size(), since nothing checks it here.
    rows.insert(rows.begin() + row, {std::u16string(name), u""});
  }
  void SetProductRowText(int row, std::u16string_view text) override {
    CountForeignThread();
    // at() throws for a row that was never inserted; a negative row turns into a huge index and
    // throws too. The history then stays as it was.
    rows.at(static_cast<std::size_t>(row)).second = text;
    row_history.push_back(std::u16string(text));
  }
  void FitProductColumns() override { ++fits; }
  void EnableCloseButton(bool enabled) override { close_states.push_back(enabled); }
  std::optional<Credentials> AskSignIn(std::u16string_view product, std::u16string_view user,
                                       std::u16string_view password) override {
    CountForeignThread();
    sign_ins.push_back({std::u16string(product), std::u16string(user), std::u16string(password)});
    // An empty queue and a queued nullopt both come back as Cancel, but the request is recorded
    // either way.
    if (sign_in_answers.empty()) return std::nullopt;
    auto answer = sign_in_answers.front();
    sign_in_answers.pop_front();
    return answer;
  }
  void PostRunCountermeasure() override { ++posted_runs; }
  void PumpMessages() override {
    CountForeignThread();
    ++pumps;
  }
  // Returns false at once when the process gives no valid handle to wait on, without asking
  // whether it has ended. Otherwise it blocks until HasEnded says so and pumps no messages
  // meanwhile.
  bool WaitForEnd(platform::StartedProcess& process) override {
    const platform::WaitHandle ended = process.exit_notifier();
    if (!ended.valid()) return false;
    while (!process.HasEnded()) {
#ifdef _WIN32
      ::WaitForSingleObject(static_cast<HANDLE>(ended.handle()), 1000);
#else
      // The wait is cut into slices of at most 1000 ms and its result is ignored. HasEnded alone
      // decides, so an interrupted or timed-out poll merely goes round again.
      pollfd fd{ended.descriptor(), POLLIN, 0};
      ::poll(&fd, 1, 1000);
#endif
    }
    return true;
  }
  // The join makes the caller wait for the work, so what the work wrote can be read without a lock
  // once this returns. An exception that leaves the work ends the whole process, as it would cross
  // the thread's start function.
  void RunAside(const std::function<void()>& work) override {
    CountForeignThread();
    ++asides;
    std::thread worker(work);
    worker.join();
  }

  struct SignInShown {
    std::u16string product, user, password;
  };
  std::vector<std::pair<std::u16string, std::u16string>> rows;  // name, column 1
  // SetupProductList clears rows but not this, so texts from before a new list setup stay on
  // record.
  std::vector<std::u16string> row_history;                      // every column-1 text set
  std::vector<bool> close_states;
  std::vector<SignInShown> sign_ins;
  std::deque<std::optional<Credentials>> sign_in_answers;  // nothing: Cancel
  int list_setups = 0;
  int fits = 0;
  std::u16string caption = u"Brevark";
  std::u16string status;
  std::vector<ShownMessage> messages;
  std::deque<common::MessageAnswer> answers;
  int posted_runs = 0;
  int pumps = 0;
  int asides = 0;
  // Taken when the object is built, so the fake must be built on the thread that is to count as
  // the window's.
  const std::thread::id thread = std::this_thread::get_id();  // the window's
  int calls_from_other_threads = 0;

 private:
  // A call from another thread is counted but still carried out, so a test notices it only by
  // checking the counter. Methods that do not call this, such as SetCaption and InsertProductRow,
  // go uncounted.
  void CountForeignThread() {
    if (std::this_thread::get_id() != thread) ++calls_from_other_threads;
  }
};

}  // namespace brevark::testing
