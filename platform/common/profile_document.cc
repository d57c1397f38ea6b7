#include "platform/common/profile_document.h"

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
  const std::size_t close = trimmed.find(u']');
  return TrimView(trimmed.substr(1, close == std::u16string_view::npos ? close : close - 1));
}

std::optional<std::u16string_view> KeyName(std::u16string_view line) {
  const std::size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos) return std::nullopt;
  return TrimView(line.substr(0, equals));
}

// What a reader sees of a line: the text up to a NUL.
std::u16string_view Visible(const std::u16string& text) {
  return std::u16string_view(text).substr(0, text.find(u'\0'));
}

bool Writable(std::u16string_view text) {
  return text.find_first_of(std::u16string_view(u"\r\n\0", 3)) == std::u16string_view::npos;
}

}  // namespace

ProfileDocument ProfileDocument::Parse(std::string_view bytes) {
  ProfileDocument doc;
  doc.parsed_ = true;
  std::u16string text;
  if (bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFE\xFF")) {
    doc.status_ = kProfileOtherEncoding;  // the ANSI lines are kept, to be read as such
  } else if (bytes.starts_with("\xFF\xFE")) {
    doc.encoding_ = ProfileEncoding::kUtf16Le;
    if (bytes.size() % 2 != 0) doc.status_ = kProfileOddLength;
    text.resize((bytes.size() - 2) / 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
      text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                      static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
    }
  }
  // Lines split at CR, LF or CR LF; in code page 932 no trail byte is CR or LF, so the
  // ANSI bytes split safely before decoding.
  std::size_t start = 0;
  const std::size_t length = doc.encoding_ == ProfileEncoding::kAnsi ? bytes.size() : text.size();
  auto at = [&](std::size_t i) -> char16_t {
    return doc.encoding_ == ProfileEncoding::kAnsi ? static_cast<unsigned char>(bytes[i]) : text[i];
  };
  while (start < length) {
    std::size_t end = start;
    while (end < length && at(end) != u'\r' && at(end) != u'\n') ++end;
    std::size_t next = end;
    if (next < length && at(next) == u'\r') ++next;
    if (next < length && at(next) == u'\n') ++next;
    Line line;
    if (next - end == 2) {
      line.ending = kNewLine;
    } else if (next > end) {
      line.ending = at(end) == u'\r' ? "\r" : "\n";
    }
    if (doc.encoding_ == ProfileEncoding::kAnsi) {
      line.original.assign(bytes.substr(start, end - start));
      line.text = text::FromCp932(line.original);
    } else {
      line.text.assign(text, start, end - start);
    }
    if (doc.status_ == kProfileOk && line.text.find(u'\0') != std::u16string::npos) {
      doc.status_ = kProfileHasNul;
    }
    doc.AddLine(std::move(line));
    start = next;
  }
  return doc;
}

void ProfileDocument::AddLine(Line line) {
  if (const auto name = SectionName(Visible(line.text))) {
    sections_by_name_.emplace(text::FoldCase(*name), sections_.size());
    sections_.push_back(Section{std::move(line), {}, {}});
    return;
  }
  if (sections_.empty()) {
    preamble_.push_back(std::move(line));
    return;
  }
  Section& section = sections_.back();
  if (const auto key = KeyName(Visible(line.text))) {
    section.keys.emplace(text::FoldCase(*key), section.body.size());
  }
  section.body.push_back(std::move(line));
}

std::optional<std::u16string_view> ProfileDocument::Find(std::u16string_view section,
                                                         std::u16string_view key) const {
  const auto found_section = sections_by_name_.find(text::FoldCase(TrimView(section)));
  if (found_section == sections_by_name_.end()) return std::nullopt;
  const Section& s = sections_[found_section->second];
  const auto found_key = s.keys.find(text::FoldCase(TrimView(key)));
  if (found_key == s.keys.end()) return std::nullopt;
  const std::u16string_view line = Visible(s.body[found_key->second].text);
  std::u16string_view value = TrimView(line.substr(line.find(u'=') + 1));
  if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
    value = value.substr(1, value.size() - 2);
  }
  return value;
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
  Line line;
  line.text = std::u16string(key_name) + u"=" + std::u16string(value);
  line.ending = kNewLine;
  line.changed = true;

  const std::u16string folded_section = text::FoldCase(section_name);
  auto found_section = sections_by_name_.find(folded_section);
  if (found_section == sections_by_name_.end()) {
    Line* last = sections_.empty()               ? (preamble_.empty() ? nullptr : &preamble_.back())
                 : sections_.back().body.empty() ? &sections_.back().header
                                                 : &sections_.back().body.back();
    if (last != nullptr && last->ending.empty()) last->ending = kNewLine;
    Line header;
    header.text = u"[" + std::u16string(section_name) + u"]";
    header.ending = kNewLine;
    header.changed = true;
    found_section = sections_by_name_.emplace(folded_section, sections_.size()).first;
    sections_.push_back(Section{std::move(header), {}, {}});
  }
  Section& s = sections_[found_section->second];
  const std::u16string folded_key = text::FoldCase(key_name);
  if (const auto found_key = s.keys.find(folded_key); found_key != s.keys.end()) {
    line.ending = s.body[found_key->second].ending.empty() ? std::string(kNewLine)
                                                           : s.body[found_key->second].ending;
    s.body[found_key->second] = std::move(line);
    return true;
  }
  // A new key goes after the section's last line that is not blank.
  std::size_t position = s.body.size();
  while (position > 0 && TrimView(s.body[position - 1].text).empty()) --position;
  Line& before = position == 0 ? s.header : s.body[position - 1];
  if (before.ending.empty()) before.ending = kNewLine;
  s.body.insert(s.body.begin() + static_cast<std::ptrdiff_t>(position), std::move(line));
  s.keys.emplace(folded_key, position);
  return true;
}

std::vector<std::u16string> ProfileDocument::SectionNames() const {
  std::vector<std::u16string> names;
  names.reserve(sections_.size());
  for (const Section& section : sections_) {
    names.emplace_back(SectionName(Visible(section.header.text)).value_or(u""));
  }
  return names;
}

std::string ProfileDocument::Encode(const Line& line) const {
  if (encoding_ == ProfileEncoding::kAnsi) {
    return (line.changed ? text::ToCp932(line.text) : line.original) + line.ending;
  }
  std::string bytes;
  bytes.reserve((line.text.size() + line.ending.size()) * 2);
  for (char16_t c : line.text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  for (char c : line.ending) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

std::optional<std::size_t> ProfileDocument::SetAll(std::span<const ProfileEntry> entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!Set(entries[i].section, entries[i].key, entries[i].value)) return i;
  }
  return std::nullopt;
}

std::string ProfileDocument::Serialize() const {
  std::string bytes = encoding_ == ProfileEncoding::kUtf16Le ? "\xFF\xFE" : "";
  for (const Line& line : preamble_) bytes += Encode(line);
  for (const Section& section : sections_) {
    bytes += Encode(section.header);
    for (const Line& line : section.body) bytes += Encode(line);
  }
  return bytes;
}

}  // namespace brevark::platform
