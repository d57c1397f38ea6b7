// Private profile (INI) files, with the semantics of GetPrivateProfileStringW and
// WritePrivateProfileStringW that the program relies on. Files are named by Windows paths.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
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

// A file's sections and values, with the rules of GetString: a missing key is empty.
class ProfileView {
 public:
  virtual ~ProfileView() = default;
  // False for a file not there yet (which has no sections); an empty file is there.
  [[nodiscard]] virtual bool exists() const = 0;
  // Whether the file is there and its bytes could be read (the runtime's access check in
  // read mode, answered by the read itself), even when they do not read as a profile.
  [[nodiscard]] virtual bool opened() const { return exists(); }
  [[nodiscard]] virtual std::u16string Value(std::u16string_view section,
                                             std::u16string_view key) const = 0;
  [[nodiscard]] virtual std::vector<std::u16string> SectionNames() const = 0;
};

// What a writer sets, decided from the file as the replacement finds it (an empty view for
// a file not there yet). It is asked again whenever the file changed before it could be
// replaced, so it must decide from the view alone. No entries: nothing is written.
using ProfilePlan = std::function<std::vector<ProfileEntry>(const ProfileView& file)>;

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

  // The file as it is now, read once, for the many values of one load: each value as
  // GetString gives it with an empty fallback. exists() is false when there is no readable
  // file (and the view is then empty); opened() tells a file that could not be read from
  // one that does not read as a profile.
  [[nodiscard]] virtual std::unique_ptr<ProfileView> Snapshot(std::u16string_view file,
                                                              std::size_t size) = 0;

  // Sets what the plan decides in one replacement of the file: afterwards the file is the
  // old one or holds all of it. The plan sees the very text the replacement writes over:
  // when the file is found changed just before it is replaced, it is read and planned
  // again, a few times, and then not written (ERROR_SHARING_VIOLATION). Creates the file
  // (in the ANSI code page), sections and keys as needed; every other line and the file's
  // encoding are kept. A read-only file, one that another writer holds locked, one above
  // the size a profile may have and one in an encoding the reader does not take
  // (ERROR_INVALID_DATA) are not written.
  [[nodiscard]] virtual ProfileWriteResult UpdateStrings(std::u16string_view file,
                                                         const ProfilePlan& plan) = 0;

  // Sets entries decided in advance, as UpdateStrings.
  [[nodiscard]] ProfileWriteResult WriteStrings(std::u16string_view file,
                                                std::span<const ProfileEntry> entries) {
    return UpdateStrings(file, [entries](const ProfileView&) {
      return std::vector<ProfileEntry>(entries.begin(), entries.end());
    });
  }
};

// A file as GetString reads it at each call, values read into size code units; exists is
// the caller's word.
class ProfileReadView final : public ProfileView {
 public:
  ProfileReadView(ProfileFiles& profiles, std::u16string_view file, bool exists, std::size_t size)
      : profiles_(profiles), file_(file), exists_(exists), size_(size) {}
  [[nodiscard]] bool exists() const override { return exists_; }
  [[nodiscard]] std::u16string Value(std::u16string_view section,
                                     std::u16string_view key) const override {
    return profiles_.GetString(section, key, u"", size_, file_);
  }
  [[nodiscard]] std::vector<std::u16string> SectionNames() const override {
    return profiles_.SectionNames(file_);
  }

 private:
  ProfileFiles& profiles_;
  std::u16string file_;
  bool exists_;
  std::size_t size_;
};

}  // namespace brevark::platform
