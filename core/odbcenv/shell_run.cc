#include "core/odbcenv/shell_run.h"

namespace brevark::odbcenv {

std::u16string WorkingFolderOf(std::u16string_view file) {
  std::u16string_view drive;
  if (file.size() >= 2 && file[1] == u':') {
    drive = file.substr(0, 2);
    file.remove_prefix(2);
  }
  const std::size_t last = file.find_last_of(u"\\/");
  const std::u16string_view folder =
      last == std::u16string_view::npos ? std::u16string_view() : file.substr(0, last + 1);
  if (folder.size() > 256) return {};
  return std::u16string(drive) + std::u16string(folder);
}

int ShellRun(platform::Shell& shell, app::MainWindow& window, std::u16string_view verb,
             std::u16string_view file, std::optional<std::u16string_view> parameters,
             bool wait) {
  platform::ShellResult result =
      shell.Execute(verb, file, parameters.value_or(u""), WorkingFolderOf(file));
  if (!result.started) return 0;
  if (!wait) return 1;
  if (!result.process) return 0;  // nothing handed back to wait on
  return window.WaitForEnd(*result.process) ? 1 : 0;
}

}  // namespace brevark::odbcenv
