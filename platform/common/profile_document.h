// One profile (INI) file in memory, with the Windows profile rules: sections and keys
// match without regard to case, the first of duplicates wins, a key is the text before
// the first "=" and its value the text after it, both trimmed, one pair of enclosing
// double quotes removed from the value. Lines are kept as read, so writing back changes
// only the lines that were set.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/profile_files.h"

namespace brevark::platform {

enum class ProfileEncoding { kAnsi, kUtf16Le };

inline constexpr int kProfileOk = 0;
inline constexpr int kProfileHasNul = -1;         // a value ends at its NUL, as C strings do
inline constexpr int kProfileOddLength = -2;      // a UTF-16 file with a stray last byte
inline constexpr int kProfileOtherEncoding = -3;  // UTF-8 or big-endian UTF-16 by its mark

// The most a profile file may hold: a larger one is taken as one the reader does not take,
// before it is read (a settings file holds a few KB).
inline constexpr std::size_t kMaxProfileBytes = 16 * 1024 * 1024;

class ProfileDocument final : public ProfileView {
 public:
  // A new, empty file in the ANSI code page.
  ProfileDocument() = default;
  [[nodiscard]] static ProfileDocument Parse(std::string_view bytes);

  [[nodiscard]] bool exists() const override { return parsed_; }
  [[nodiscard]] int status() const { return status_; }
  // Whether its text reads as the writer of the file meant it: not in another encoding and
  // not cut in the middle of a UTF-16 character. Such a file reads as no file and is not
  // written.
  [[nodiscard]] bool readable() const {
    return status_ != kProfileOddLength && status_ != kProfileOtherEncoding;
  }
  [[nodiscard]] ProfileEncoding encoding() const { return encoding_; }
  [[nodiscard]] std::optional<std::u16string_view> Find(std::u16string_view section,
                                                        std::u16string_view key) const;
  [[nodiscard]] std::u16string Value(std::u16string_view section,
                                     std::u16string_view key) const override {
    return std::u16string(Find(section, key).value_or(u""));
  }

  [[nodiscard]] std::vector<std::u16string> SectionNames() const override;

  // False when the section or key cannot be written as a line of the file.
  [[nodiscard]] bool Set(std::u16string_view section, std::u16string_view key,
                         std::u16string_view value);
  // Sets every entry in order; the index of the first that cannot be set (the document then
  // holds those before it), or nothing when all were set.
  [[nodiscard]] std::optional<std::size_t> SetAll(std::span<const ProfileEntry> entries);

  [[nodiscard]] std::string Serialize() const;

 private:
  struct Line {
    std::u16string text;
    std::string original;  // the line's bytes as read, written back unless it changed
    std::string ending;    // as read; new lines end with CR LF
    bool changed = false;
  };
  struct Section {
    Line header;
    std::vector<Line> body;
    std::unordered_map<std::u16string, std::size_t> keys;  // folded key -> body index
  };

  void AddLine(Line line);
  [[nodiscard]] std::string Encode(const Line& line) const;

  bool parsed_ = false;  // made from a file's bytes
  ProfileEncoding encoding_ = ProfileEncoding::kAnsi;
  int status_ = kProfileOk;
  std::vector<Line> preamble_;  // lines before the first section
  std::vector<Section> sections_;
  std::unordered_map<std::u16string, std::size_t> sections_by_name_;  // folded, first wins
};

}  // namespace brevark::platform
