// One profile (INI) file in memory, with the Windows profile rules: sections and keys
// match without regard to case, the first of duplicates wins, a key is the text before
// the first "=" and its value the text after it, both trimmed, one pair of enclosing
// double quotes removed from the value. Lines are kept as read, so writing back changes
// only the lines that were set.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
  // Keeps the bytes it is given: a caller done with them moves them in.
  [[nodiscard]] static ProfileDocument Parse(std::string bytes);

  [[nodiscard]] bool exists() const override { return parsed_; }
  [[nodiscard]] int status() const { return status_; }
  // Whether its text reads as the writer of the file meant it: not in another encoding and
  // not cut in the middle of a UTF-16 character. Such a file reads as no file and is not
  // written.
  [[nodiscard]] bool readable() const {
    return status_ != kProfileOddLength && status_ != kProfileOtherEncoding;
  }
  [[nodiscard]] ProfileEncoding encoding() const { return encoding_; }
  [[nodiscard]] std::optional<std::u16string> Find(std::u16string_view section,
                                                   std::u16string_view key) const;
  [[nodiscard]] std::u16string Value(std::u16string_view section,
                                     std::u16string_view key) const override {
    return Find(section, key).value_or(u"");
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
  // A file's lines are kept as where they are in its bytes, read once; only a line that was
  // set holds a text of its own. A large file so takes a few times its size, not a dozen.
  enum class Ending : std::uint8_t { kNone, kCr, kLf, kCrLf };
  static constexpr std::uint32_t kAsRead = UINT32_MAX;
  struct Line {
    std::uint32_t start = 0;      // in the file's units: bytes, or UTF-16 units after the mark
    std::uint32_t length = 0;     // the same, without the ending
    std::uint32_t own = kAsRead;  // the index of the text it was set to, in own_texts_
    Ending ending = Ending::kNone;
  };
  // Positions (of sections, or of a section's lines) by the hash of a folded name; a
  // candidate is proved by its own name, and the first position of a name wins.
  class NameIndex {
   public:
    void Append(std::u16string_view folded, std::uint32_t position);
    void Sort();  // after the appends of a parse
    void Insert(std::u16string_view folded, std::uint32_t position);
    template <typename Named>
    [[nodiscard]] std::optional<std::uint32_t> Find(std::u16string_view folded,
                                                    Named name_at) const;

   private:
    struct Entry {
      std::uint64_t hash;
      std::uint32_t position;
      auto operator<=>(const Entry&) const = default;
    };
    std::vector<Entry> entries_;
  };
  struct Section {
    Line header;
    std::vector<Line> body;
    NameIndex keys;  // body lines by key
  };

  void AddLine(const Line& line, std::u16string_view text);
  // The first section or key of a folded name; a key's line text is left in line.
  [[nodiscard]] std::optional<std::uint32_t> FindSection(std::u16string_view folded) const;
  [[nodiscard]] std::optional<std::uint32_t> FindKey(const Section& section,
                                                     std::u16string_view folded,
                                                     std::u16string* line) const;
  [[nodiscard]] std::u16string TextOf(const Line& line) const;
  [[nodiscard]] Line OwnLine(std::u16string text);
  void AppendEncoded(const Line& line, std::string* bytes) const;

  bool parsed_ = false;  // made from a file's bytes
  ProfileEncoding encoding_ = ProfileEncoding::kAnsi;
  int status_ = kProfileOk;
  std::string bytes_;  // the file as read
  std::vector<std::u16string> own_texts_;
  std::vector<Line> preamble_;  // lines before the first section
  std::vector<Section> sections_;
  NameIndex sections_by_name_;
};

}  // namespace brevark::platform
