// Private profile (INI) files, with the semantics of GetPrivateProfileStringW and
// WritePrivateProfileStringW that the program relies on. Files are named by Windows paths.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brevark::platform {

struct ProfileEntry {
  std::u16string section;
  std::u16string key;
  std::u16string value;
};

struct ProfileWriteResult {
  bool written = false;
  // The first entry that could not be staged; entries.size() when staging succeeded and
  // replacing the file failed.
  std::size_t failed_entry = 0;
};

class ProfileFiles {
 public:
  virtual ~ProfileFiles() = default;

  // Sections and keys match without regard to case; the value loses surrounding blanks
  // and one pair of enclosing double quotes; a missing file, section or key gives
  // fallback; the result is cut to size - 1 code units.
  [[nodiscard]] virtual std::u16string GetString(std::u16string_view section,
                                                 std::u16string_view key,
                                                 std::u16string_view fallback, std::size_t size,
                                                 std::u16string_view file) = 0;

  // The names of the file's sections, in file order (none for a missing file).
  [[nodiscard]] virtual std::vector<std::u16string> SectionNames(std::u16string_view file) = 0;

  // Sets every entry in one replacement of the file: afterwards the file is the old one
  // or holds all of them. Creates the file (in the ANSI code page), sections and keys as
  // needed; every other line and the file's encoding are kept. A read-only file, or one
  // that another writer holds locked, is not written.
  [[nodiscard]] virtual ProfileWriteResult WriteStrings(std::u16string_view file,
                                                        std::span<const ProfileEntry> entries) = 0;
};

}  // namespace brevark::platform
