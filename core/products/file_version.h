// The four numbers of a file's version, and the program's version in the window title.
#pragma once

#include <optional>
#include <string_view>

#include "core/common/main_window.h"
#include "platform/ports.h"

namespace brevark::products {

struct FileVersionNumbers {
  int major = 0;
  int minor = 0;
  int build = 0;
  int revision = 0;
};

// 0; -1 no path, -101 no such file, -201 no version resource, -221 it cannot be read,
// -231 it has no fixed version. out is written only on success.
[[nodiscard]] int GetFileVersionNumbers(platform::VersionResources& versions,
                                        std::optional<std::u16string_view> path,
                                        FileVersionNumbers* out);

// Appends " (Ver.a.b.c.d)" with the program file's version to the window's caption; a
// program without a readable version, or of major version 0, leaves the caption.
void AppendVersionToTitle(platform::Ports& ports, common::MainWindow& window);

}  // namespace brevark::products
