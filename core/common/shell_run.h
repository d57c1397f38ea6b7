// Starting a file or command through the shell with a verb, optionally waiting for the
// started process while the window keeps handling its events.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/common/main_window.h"
#include "platform/shell.h"

namespace brevark::common {

// 1 when the shell started the request and, with wait, the process has ended; 0 when the
// shell refused it or there was nothing to wait for. The exit code is never read.
[[nodiscard]] int ShellRun(platform::Shell& shell, common::MainWindow& window,
                           std::u16string_view verb, std::u16string_view file,
                           std::optional<std::u16string_view> parameters, bool wait);

// The drive ("X:") and folder part (up to its last separator) of a path; nothing when the
// folder part is longer than max_folder characters.
[[nodiscard]] std::optional<std::u16string> DriveAndFolder(std::u16string_view path,
                                                           std::size_t max_folder);

// The folder the shell starts in: file's drive and folder part (its name is dropped), so
// the parent of a folder given without a trailing backslash. Empty when a part does not
// fit the runtime's buffers (3 characters of drive, 256 of folder).
[[nodiscard]] std::u16string WorkingFolderOf(std::u16string_view file);

}  // namespace brevark::common
