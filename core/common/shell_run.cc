#include "core/common/shell_run.h"

namespace brevark::common {

std::optional<std::u16string> DriveAndFolder(std::u16string_view path, std::size_t max_folder) {
  std::u16string_view drive;
  if (path.size() >= 2 && path[1] == u':') {
    drive = path.substr(0, 2);
    path.remove_prefix(2);
  }
  const std::size_t last = path.find_last_of(u"\\/");
  const std::u16string_view folder =
      last == std::u16string_view::npos ? std::u16string_view() : path.substr(0, last + 1);
  if (folder.size() > max_folder) return std::nullopt;
  return std::u16string(drive) + std::u16string(folder);
}

std::u16string WorkingFolderOf(std::u16string_view file) {
  return DriveAndFolder(file, 256).value_or(u"");
}

int ShellRun(platform::Shell& shell, common::MainWindow& window, std::u16string_view verb,
             std::u16string_view file, std::optional<std::u16string_view> parameters, bool wait) {
  platform::ShellResult result =
      shell.Execute(verb, file, parameters.value_or(u""), WorkingFolderOf(file));
  if (!result.started) return 0;
  if (!wait) return 1;
  if (!result.process) return 0;  // nothing handed back to wait on
  return window.WaitForEnd(*result.process) ? 1 : 0;
}

}  // namespace brevark::common
