#include "platform/common/profile_document.h"

#include <algorithm>
#include <utility>

#include "text/codepage.h"
#include "text/letters.h"

namespace brevark::platform {
namespace {

constexpr std::string_view kNewLine = "\r\n";

using text::TrimView;

// The name of a section header line ("[name]"), or nothing for any other line.
std::optional<std::u16string_view> SectionName(std::u16string_view line) {
  const std::u16string_view trimmed = TrimView(line);
  if (trimmed.empty() || trimmed[0] != u'[') return std::nullopt;
  // A header without a closing bracket is accepted, with the rest of the line as its name. For
  // "[ab]" the bracket is at 3, so the name has 3 - 1 = 2 characters.
  const std::size_t close = trimmed.find(u']');
  return TrimView(trimmed.substr(1, close == std::u16string_view::npos ? close : close - 1));
}

std::optional<std::u16string_view> KeyName(std::u16string_view line) {
  // The first = ends the key, so later ones belong to the value.
  const std::size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos) return std::nullopt;
  return TrimView(line.substr(0, equals));
}

// What a reader sees of a line: the text up to a NUL.
std::u16string_view Visible(std::u16string_view text) { return text.substr(0, text.find(u'\0')); }

bool Writable(std::u16string_view text) {
  // The explicit length 3 keeps the NUL in the set. A CR or LF would split the line when it is
  // read again, and a NUL would hide the rest of it.
  return text.find_first_of(std::u16string_view(u"\r\n\0", 3)) == std::u16string_view::npos;
}

// The UTF-16 unit at index i of a file's text after its byte-order mark.
char16_t Utf16UnitAt(std::string_view bytes, std::size_t i) {
  return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                               static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
}

std::uint64_t HashOf(std::u16string_view folded) {
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (const char16_t unit : folded) {
    hash = (hash ^ static_cast<std::uint64_t>(unit)) * 1099511628211ULL;
  }
  return hash;
}

}  // namespace

void ProfileDocument::NameIndex::Append(std::u16string_view folded, std::uint32_t position) {
  entries_.push_back(Entry{HashOf(folded), position});
}

void ProfileDocument::NameIndex::Sort() { std::sort(entries_.begin(), entries_.end()); }

void ProfileDocument::NameIndex::Insert(std::u16string_view folded, std::uint32_t position) {
  for (Entry& entry : entries_) {
    if (entry.position >= position) ++entry.position;
  }
  const Entry entry{HashOf(folded), position};
  entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), entry), entry);
}

template <typename Named>
std::optional<std::uint32_t> ProfileDocument::NameIndex::Find(std::u16string_view folded,
                                                              Named name_at) const {
  const std::uint64_t hash = HashOf(folded);
  for (auto it = std::lower_bound(entries_.begin(), entries_.end(), Entry{hash, 0});
       it != entries_.end() && it->hash == hash; ++it) {
    if (name_at(it->position) == folded) return it->position;
  }
  return std::nullopt;
}

ProfileDocument ProfileDocument::Parse(std::string file_bytes) {
  ProfileDocument doc;
  doc.parsed_ = true;
  doc.bytes_ = std::move(file_bytes);
  const std::string_view bytes = doc.bytes_;
  std::u16string text;
  if (bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFE\xFF")) {
    doc.status_ = kProfileOtherEncoding;  // the ANSI lines are kept, to be read as such
  } else if (bytes.starts_with("\xFF\xFE")) {
    doc.encoding_ = ProfileEncoding::kUtf16Le;
    if (bytes.size() % 2 != 0) doc.status_ = kProfileOddLength;
  }
  // Lines split at CR, LF or CR LF; in code page 932 no trail byte is CR or LF, so the
  // ANSI bytes split safely before decoding.
  const bool ansi = doc.encoding_ == ProfileEncoding::kAnsi;
  const std::size_t length = ansi ? bytes.size() : (bytes.size() - 2) / 2;
  auto at = [&](std::size_t i) -> char16_t {
    return ansi ? static_cast<unsigned char>(bytes[i]) : Utf16UnitAt(bytes, i);
  };
  std::size_t start = 0;
  while (start < length) {
    std::size_t end = start;
    while (end < length && at(end) != u'\r' && at(end) != u'\n') ++end;
    std::size_t next = end;
    if (next < length && at(next) == u'\r') ++next;
    if (next < length && at(next) == u'\n') ++next;
    Line line;
    line.start = static_cast<std::uint32_t>(start);
    line.length = static_cast<std::uint32_t>(end - start);
    if (next - end == 2) {
      line.ending = Ending::kCrLf;
    } else if (next > end) {
      line.ending = at(end) == u'\r' ? Ending::kCr : Ending::kLf;
    }
    text = doc.TextOf(line);
    if (doc.status_ == kProfileOk && text.find(u'\0') != std::u16string::npos) {
      doc.status_ = kProfileHasNul;
    }
    doc.AddLine(line, text);
    start = next;
  }
  doc.sections_by_name_.Sort();
  for (Section& section : doc.sections_) section.keys.Sort();
  return doc;
}

std::u16string ProfileDocument::TextOf(const Line& line) const {
  if (line.own != kAsRead) return own_texts_[line.own];
  if (encoding_ == ProfileEncoding::kAnsi) {
    return text::FromCp932(std::string_view(bytes_).substr(line.start, line.length));
  }
  std::u16string text(line.length, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = Utf16UnitAt(bytes_, line.start + i);
  return text;
}

ProfileDocument::Line ProfileDocument::OwnLine(std::u16string text) {
  Line line;
  line.own = static_cast<std::uint32_t>(own_texts_.size());
  line.ending = Ending::kCrLf;  // as every line this program writes
  own_texts_.push_back(std::move(text));
  return line;
}

void ProfileDocument::AddLine(const Line& line, std::u16string_view text) {
  const std::u16string_view visible = Visible(text);
  if (const auto name = SectionName(visible)) {
    sections_by_name_.Append(text::FoldCase(*name), static_cast<std::uint32_t>(sections_.size()));
    sections_.push_back(Section{line, {}, {}});
    return;
  }
  if (sections_.empty()) {
    preamble_.push_back(line);
    return;
  }
  Section& section = sections_.back();
  if (const auto key = KeyName(visible)) {
    section.keys.Append(text::FoldCase(*key), static_cast<std::uint32_t>(section.body.size()));
  }
  section.body.push_back(line);
}

std::optional<std::uint32_t> ProfileDocument::FindSection(std::u16string_view folded) const {
  return sections_by_name_.Find(folded, [&](std::uint32_t position) {
    return text::FoldCase(SectionName(Visible(TextOf(sections_[position].header))).value_or(u""));
  });
}

std::optional<std::uint32_t> ProfileDocument::FindKey(const Section& section,
                                                      std::u16string_view folded,
                                                      std::u16string* line) const {
  return section.keys.Find(folded, [&](std::uint32_t position) {
    *line = TextOf(section.body[position]);
    return text::FoldCase(KeyName(Visible(*line)).value_or(u""));
  });
}

std::optional<std::u16string> ProfileDocument::Find(std::u16string_view section,
                                                    std::u16string_view key) const {
  const auto found_section = FindSection(text::FoldCase(TrimView(section)));
  if (!found_section) return std::nullopt;
  std::u16string line;
  if (!FindKey(sections_[*found_section], text::FoldCase(TrimView(key)), &line)) {
    return std::nullopt;
  }
  const std::u16string_view visible = Visible(line);
  std::u16string_view value = TrimView(visible.substr(visible.find(u'=') + 1));
  if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
    value = value.substr(1, value.size() - 2);
  }
  return std::u16string(value);
}

bool ProfileDocument::Set(std::u16string_view section, std::u16string_view key,
                          std::u16string_view value) {
  const std::u16string_view section_name = TrimView(section);
  const std::u16string_view key_name = TrimView(key);
  if (section_name.empty() || key_name.empty() || !Writable(section_name) ||
      section_name.find(u']') != std::u16string_view::npos || !Writable(key_name) ||
      key_name.find(u'=') != std::u16string_view::npos || key_name.front() == u'[' ||
      !Writable(value)) {
    return false;
  }
  auto ends_a_line = [](Line* line) {
    if (line != nullptr && line->ending == Ending::kNone) line->ending = Ending::kCrLf;
  };
  const std::u16string folded_section = text::FoldCase(section_name);
  auto found_section = FindSection(folded_section);
  if (!found_section) {
    ends_a_line(sections_.empty()               ? (preamble_.empty() ? nullptr : &preamble_.back())
                : sections_.back().body.empty() ? &sections_.back().header
                                                : &sections_.back().body.back());
    found_section = static_cast<std::uint32_t>(sections_.size());
    sections_.push_back(Section{OwnLine(u"[" + std::u16string(section_name) + u"]"), {}, {}});
    sections_by_name_.Insert(folded_section, *found_section);
  }
  Section& s = sections_[*found_section];
  const std::u16string folded_key = text::FoldCase(key_name);
  Line line = OwnLine(std::u16string(key_name) + u"=" + std::u16string(value));
  std::u16string kept_text;
  if (const auto found_key = FindKey(s, folded_key, &kept_text)) {
    Line& kept = s.body[*found_key];
    if (kept.ending != Ending::kNone) line.ending = kept.ending;
    kept = line;
    return true;
  }
  // A new key goes after the section's last line that is not blank.
  std::size_t position = s.body.size();
  while (position > 0 && TrimView(TextOf(s.body[position - 1])).empty()) --position;
  ends_a_line(position == 0 ? &s.header : &s.body[position - 1]);
  s.body.insert(s.body.begin() + static_cast<std::ptrdiff_t>(position), line);
  s.keys.Insert(folded_key, static_cast<std::uint32_t>(position));
  return true;
}

std::vector<std::u16string> ProfileDocument::SectionNames() const {
  std::vector<std::u16string> names;
  names.reserve(sections_.size());
  for (const Section& section : sections_) {
    names.emplace_back(SectionName(Visible(TextOf(section.header))).value_or(u""));
  }
  return names;
}

void ProfileDocument::AppendEncoded(const Line& line, std::string* bytes) const {
  const std::string_view ending = line.ending == Ending::kCrLf ? kNewLine
                                  : line.ending == Ending::kCr ? "\r"
                                  : line.ending == Ending::kLf ? "\n"
                                                               : "";
  const bool ansi = encoding_ == ProfileEncoding::kAnsi;
  if (line.own == kAsRead) {
    // The line's bytes as read, whatever a decoding would make of them.
    *bytes += ansi ? std::string_view(bytes_).substr(line.start, line.length)
                   : std::string_view(bytes_).substr(2 + 2 * std::size_t{line.start},
                                                     2 * std::size_t{line.length});
  } else if (ansi) {
    *bytes += text::ToCp932(own_texts_[line.own]);
  } else {
    for (const char16_t c : own_texts_[line.own]) {
      bytes->push_back(static_cast<char>(c & 0xFF));
      bytes->push_back(static_cast<char>(c >> 8));
    }
  }
  for (const char c : ending) {
    bytes->push_back(c);
    if (!ansi) bytes->push_back('\0');
  }
}

std::optional<std::size_t> ProfileDocument::SetAll(std::span<const ProfileEntry> entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Stops at the first refused entry and returns its index; the entries before it stay set.
    if (!Set(entries[i].section, entries[i].key, entries[i].value)) return i;
  }
  return std::nullopt;
}

std::string ProfileDocument::Serialize() const {
  std::string bytes = encoding_ == ProfileEncoding::kUtf16Le ? "\xFF\xFE" : "";
  bytes.reserve(bytes_.size() + 64 * own_texts_.size());
  for (const Line& line : preamble_) AppendEncoded(line, &bytes);
  for (const Section& section : sections_) {
    AppendEncoded(section.header, &bytes);
    for (const Line& line : section.body) AppendEncoded(line, &bytes);
  }
  return bytes;
}

}  // namespace brevark::platform
