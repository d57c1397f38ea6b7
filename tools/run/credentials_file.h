// The credentials file of an unattended run: an INI file with one section per product
// (its display name) holding User= and Password=, in the encodings Notepad saves (UTF-16LE
// or UTF-8, with a byte-order mark or without, or the PC's code page). One file may serve a
// whole fleet: sections for products a PC lacks are the caller's to pass over. Only its
// owner may read it; its values are never logged or printed.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/run/console_window.h"

namespace brevark::tools {

struct CredentialsFile {
  std::vector<std::u16string> sections;  // every section's name, in the file's order
  SignIns sign_ins;                      // the sections that give a sign-in
  // The sections that give none, and why (no User=): only their products are concerned.
  std::map<std::u16string, std::u16string> unusable;
};

// The file, or nothing with why in error when it cannot be taken as a whole (missing, a
// link, not a plain file, others may read it, unreadable, not a profile file, a section
// twice).
[[nodiscard]] std::optional<CredentialsFile> ReadCredentialsFile(const std::filesystem::path& path,
                                                                 std::string* error);

// The bytes of a file that is this user's and that only its owner (and the system's own
// accounts) may read, opened once without following a link or waiting; nothing with why.
[[nodiscard]] std::optional<std::string> ReadPrivateFile(const std::filesystem::path& path,
                                                         std::string* why);

}  // namespace brevark::tools
