// Folder helpers of the log and the settings file: the chain of folders of a path, making
// every folder of it, and opening a folder to every user of the PC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace brevark::common {

// The path without the backslashes at its end.
[[nodiscard]] std::u16string_view WithoutTrailingBackslashes(std::u16string_view path);

// Appends the folders of path, shallowest first (C:\A\B: C:\A, then C:\A\B). -1 for no path.
[[nodiscard]] int SplitFolderChain(std::optional<std::u16string_view> path,
                                   std::vector<std::u16string>& list);

// 0 when every folder of the path exists afterwards; -1 no path, -101 no chain, -201 an
// entry on the path is not a folder, -301 a folder could not be made.
[[nodiscard]] int CreateFolderTree(platform::FileSystem& files,
                                   std::optional<std::u16string_view> path);

// Every user gets full, inherited control of the folder, existing rights kept. 0, or the
// failed step: -101 no path, -102 no such folder, -103 no root, -111 the volume cannot be
// examined, -211 and on the steps of the grant. last_error (when given) receives the
// system error number of a failed grant step, 0 after success.
[[nodiscard]] int GrantEveryoneAccess(platform::FileSystem& files,
                                      std::optional<std::u16string_view> path,
                                      std::uint32_t* last_error);

}  // namespace brevark::common
