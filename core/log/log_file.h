// The log: "TARNIK\Brevark\Log.txt" in the common application-data folder, a folder open
// to every user; one line appended per call, in code page 932 with CR LF line ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/main_window.h"
#include "platform/ports.h"

namespace brevark::log {

// The common application-data folder ("C:\ProgramData" when the system names none), without
// backslashes at its end: where the log, Setting.ini, the records and the run lock are.
[[nodiscard]] std::u16string CommonAppDataFolder(platform::SystemFacts& system);

// "%s\TARNIK\Brevark\Log.txt" in the common application-data folder.
[[nodiscard]] std::u16string LogFilePath(platform::SystemFacts& system);

class CLogFile {
 public:
  explicit CLogFile(platform::Ports& ports) : ports_(ports) {}

  // Makes the folder and opens it to every user; shows why when it cannot and returns
  // false, and the log then stays without a path (every line is lost).
  [[nodiscard]] bool Prepare(common::MainWindow& window);

  // Appends text and a line end. The text is never a format. A line that cannot be
  // written (no path, another writer holds the file) is lost without a word.
  void WriteLine(std::u16string_view text) const;

  // Opens the log's folder for the user through the shell.
  void OpenFolder(common::MainWindow& window) const;

  [[nodiscard]] const std::u16string& path() const { return path_; }

 protected:
  void WriteLines(const std::vector<std::u16string>& lines) const;

 private:
  platform::Ports& ports_;
  std::u16string path_;
};

// The bytes of one log line as written in text mode: code page 932 with '?' for what it
// cannot hold, every line feed written as CR LF; the runtime's text ends at a NUL.
[[nodiscard]] std::string LogLineBytes(std::u16string_view text);

}  // namespace brevark::log
