// The credentials file of an unattended run: an INI file with one section per product
// (its display name) holding User= and Password=, in the PC's code page or UTF-16 with a
// byte-order mark. Only its owner may read it; its values are never logged or printed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tools/run/console_window.h"

namespace brevark::tools {

// The sign-ins of the file, or nothing with why in error (a file others may read, missing,
// unreadable, or a section without User=).
[[nodiscard]] std::optional<SignIns> ReadCredentialsFile(const std::filesystem::path& path,
                                                         std::string* error);

// Whether only the file's owner (and the system's own accounts) may read it; why not in why.
[[nodiscard]] bool OnlyOwnerMayRead(const std::filesystem::path& path, std::string* why);

}  // namespace brevark::tools
