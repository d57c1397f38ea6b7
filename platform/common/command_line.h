// Command-line rules of Windows, as pure functions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevark::platform {

// The arguments of a command line as the Windows runtime splits it (CommandLineToArgvW).
[[nodiscard]] std::vector<std::u16string> SplitArguments(std::u16string_view command);

// Expands %NAME% references as the shell does; a name that lookup does not know stays
// as written, and "%%" or a lone "%" is kept.
[[nodiscard]] std::u16string ExpandReferences(
    std::u16string_view text,
    const std::function<std::optional<std::u16string>(std::u16string_view)>& lookup);

}  // namespace brevark::platform
