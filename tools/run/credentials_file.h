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

// The bytes of a file that is this user's and that only its owner (and the system's own
// accounts) may read, opened once without following a link or waiting; nothing with why.
[[nodiscard]] std::optional<std::string> ReadPrivateFile(const std::filesystem::path& path,
                                                         std::string* why);

}  // namespace brevark::tools
