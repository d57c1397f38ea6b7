#include "platform/common/reg_file.h"

#include <cstring>

#include "text/codepage.h"
#include "text/letters.h"

namespace brevark::platform {
namespace {

constexpr std::u16string_view kHeader5 = u"Windows Registry Editor Version 5.00";
constexpr std::u16string_view kHeader4 = u"REGEDIT4";
constexpr std::u16string_view kMachineRoot = u"HKEY_LOCAL_MACHINE";

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && text::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

using text::TrimView;

// Low byte first, whatever the host's byte order. With terminate set, two zero bytes follow the
// text, as registry strings store their NUL.
std::vector<std::uint8_t> Utf16LeBytes(std::u16string_view text, bool terminate) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve((text.size() + 1) * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  if (terminate) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The digit limit keeps the value in range: 8 digits reach at most FFFFFFFF, which fits 32 bits,
// and 2 digits fit a byte. An empty text is refused rather than read as 0.
std::optional<std::uint32_t> ParseHexNumber(std::u16string_view text, std::size_t max_digits) {
  if (text.empty() || text.size() > max_digits) return std::nullopt;
  std::uint32_t value = 0;
  for (char16_t c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

// An empty list is valid and gives no bytes, while an empty item between commas makes the whole
// list invalid: "01,,02" gives nothing.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::u16string_view list) {
  std::vector<std::uint8_t> bytes;
  list = TrimView(list);
  if (list.empty()) return bytes;
  std::size_t start = 0;
  // The bound includes list.size() so that the empty item after a last comma is still looked at.
  // For "01," the second round starts at 3, the size, and ends the loop with one byte.
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(u',', start), list.size());
    const auto byte = ParseHexNumber(TrimView(list.substr(start, comma - start)), 2);
    if (!byte) {
      // regedit leaves a comma before a continuation; a last empty item is no byte.
      if (comma == list.size() && TrimView(list.substr(start)).empty() && !bytes.empty()) break;
      return std::nullopt;
    }
    bytes.push_back(static_cast<std::uint8_t>(*byte));
    start = comma + 1;
  }
  return bytes;
}

// A quoted text at text[i] with the export's escapes \\ and \"; i ends after the quote.
std::optional<std::u16string> ReadQuoted(std::u16string_view text, std::size_t& i) {
  if (i >= text.size() || text[i] != u'"') return std::nullopt;
  std::u16string out;
  for (++i; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'"') {
      ++i;
      return out;
    }
    if (c == u'\\' && i + 1 < text.size()) {
      const char16_t next = text[++i];
      if (next != u'\\' && next != u'"') out.push_back(u'\\');
      out.push_back(next);
    } else {
      out.push_back(c);
    }
  }
  return std::nullopt;
}

// The inverse of ReadQuoted: C:\a becomes "C:\\a", which reads back as the same text.
std::u16string Quote(std::u16string_view text) {
  std::u16string out = u"\"";
  for (char16_t c : text) {
    if (c == u'\\' || c == u'"') out.push_back(u'\\');
    out.push_back(c);
  }
  out.push_back(u'"');
  return out;
}

bool IsTextType(std::uint32_t type) {
  return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

// Takes the part after "=" in one of three forms: a quoted text, dword: or hex, the last with an
// optional type in parentheses. The value's name is left empty for ParseRegValueLine to fill in.
std::optional<RegistryValue> ParseData(std::u16string_view data, RegEncoding encoding) {
  RegistryValue value;
  if (!data.empty() && data[0] == u'"') {
    std::size_t i = 0;
    auto text = ReadQuoted(data, i);
    // Other text after the closing quote makes the line malformed instead of being dropped.
    if (!text || !TrimView(data.substr(i)).empty()) return std::nullopt;
    value.type = kRegSz;
    value.data = Utf16LeBytes(*text, true);
    return value;
  }
  if (StartsWithNoCase(data, u"dword:")) {
    const auto number = ParseHexNumber(TrimView(data.substr(6)), 8);
    if (!number) return std::nullopt;
    value.type = kRegDword;
    // The number is written with its high digits first but stored low byte first: dword:00000102
    // gives the bytes 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
      value.data.push_back(static_cast<std::uint8_t>(*number >> shift));
    }
    return value;
  }
  if (!StartsWithNoCase(data, u"hex")) return std::nullopt;
  std::size_t colon = 3;
  value.type = kRegBinary;
  if (data.size() > 3 && data[3] == u'(') {
    const std::size_t close = data.find(u')', 4);
    if (close == std::u16string_view::npos) return std::nullopt;
    const auto type = ParseHexNumber(data.substr(4, close - 4), 8);
    if (!type) return std::nullopt;
    // The type is a hexadecimal number and is taken as given, so types without a name here are
    // kept too.
    value.type = *type;
    colon = close + 1;
  }
  if (colon >= data.size() || data[colon] != u':') return std::nullopt;
  auto bytes = ParseHexBytes(data.substr(colon + 1));
  if (!bytes) return std::nullopt;
  // No terminator is added, since the listed bytes carry their own: 41,00 becomes 41 00 00 00.
  if (encoding == RegEncoding::kAnsi && IsTextType(value.type)) {
    // REGEDIT4 holds text values' bytes in the ANSI code page.
    const std::string ansi(bytes->begin(), bytes->end());
    *bytes = Utf16LeBytes(text::FromCp932(ansi), false);
  }
  value.data = std::move(*bytes);
  return value;
}

struct PhysicalLine {
  std::u16string text;
  std::u16string ending;
};

// Each line of text and the line ending after it (CR LF, LF, CR or none), as views.
std::vector<std::pair<std::u16string_view, std::u16string_view>> LineViews(
    std::u16string_view text) {
  std::vector<std::pair<std::u16string_view, std::u16string_view>> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    std::size_t next = end;
    if (next < text.size() && text[next] == u'\r') ++next;
    if (next < text.size() && text[next] == u'\n') ++next;
    lines.emplace_back(text.substr(start, end - start), text.substr(end, next - end));
    start = next;
  }
  return lines;
}

std::vector<PhysicalLine> SplitPhysicalLines(std::u16string_view text) {
  std::vector<PhysicalLine> lines;
  for (const auto& [line, ending] : LineViews(text)) {
    lines.push_back({std::u16string(line), std::u16string(ending)});
  }
  return lines;
}

bool IsCommentOrBlank(std::u16string_view line) {
  const std::u16string_view trimmed = TrimView(line);
  return trimmed.empty() || trimmed[0] == u';';
}

}  // namespace

RegText DecodeRegFile(std::string_view bytes) {
  RegText out;
  // The byte-order marks are tested first, as they settle the encoding. Without one, only the
  // REGEDIT4 signature selects the ANSI code page, and other bytes are taken as UTF-8.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    out.encoding = RegEncoding::kUtf16Le;
    out.text.resize((bytes.size() - 2) / 2);
    for (std::size_t i = 0; i < out.text.size(); ++i) {
      out.text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                          static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
    }
  } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    out.encoding = RegEncoding::kUtf8WithBom;
    out.text = text::FromUtf8(bytes.substr(3));
  } else if (bytes.substr(0, kHeader4.size()) == "REGEDIT4") {
    out.encoding = RegEncoding::kAnsi;
    out.text = text::FromCp932(bytes);
  } else {
    out.encoding = RegEncoding::kUtf8;
    out.text = text::FromUtf8(bytes);
  }
  // With no line ending, end is npos and the whole text is the first line.
  const std::size_t end = out.text.find_first_of(u"\r\n");
  const std::u16string_view first = TrimView(std::u16string_view(out.text).substr(0, end));
  out.has_header = first == kHeader5 || first == kHeader4;
  return out;
}

std::string EncodeRegFile(std::u16string_view text, RegEncoding encoding) {
  switch (encoding) {
    case RegEncoding::kUtf16Le: {
      std::string bytes = "\xFF\xFE";
      bytes.reserve(2 + text.size() * 2);
      for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
      }
      return bytes;
    }
    case RegEncoding::kUtf8WithBom:
      return "\xEF\xBB\xBF" + text::ToUtf8(text);
    case RegEncoding::kUtf8:
      return text::ToUtf8(text);
    case RegEncoding::kAnsi:
      return text::ToCp932(text);
  }
  return {};
}

// Found by a round trip: a character that the encoding cannot represent does not come back the
// same. UTF-16LE needs no test because the code units are written as they are.
bool CanHold(RegEncoding encoding, std::u16string_view text) {
  switch (encoding) {
    case RegEncoding::kUtf16Le:
      return true;
    case RegEncoding::kUtf8:
    case RegEncoding::kUtf8WithBom:
      return text::FromUtf8(text::ToUtf8(text)) == text;
    case RegEncoding::kAnsi:
      return text::FromCp932(text::ToCp932(text)) == text;
  }
  return false;
}

std::vector<RegLine> SplitRegLines(std::u16string_view text) {
  const auto physical = LineViews(text);
  std::vector<RegLine> lines;
  for (std::size_t i = 0; i < physical.size(); ++i) {
    RegLine line{std::u16string(physical[i].first), i, i};
    const std::u16string_view head = TrimView(line.text);
    // Headers and comments do not continue, even when they end with a backslash.
    const bool continues = !head.empty() && head[0] != u'[' && head[0] != u';';
    while (continues && line.last_line + 1 < physical.size()) {
      std::u16string_view current = line.text;
      while (!current.empty() && text::IsWhiteSpace(current.back())) current.remove_suffix(1);
      if (current.empty() || current.back() != u'\\') break;
      // A blank line or a section header always starts a statement of its own.
      const std::u16string_view next = TrimView(physical[line.last_line + 1].first);
      if (next.empty() || next[0] == u'[') break;
      // Resizing to one less than the trimmed size removes the backslash and the blanks after it.
      // The view current refers to line.text, so it must not be read once the text has changed.
      line.text.resize(current.size() - 1);
      line.text += TrimView(physical[++line.last_line].first);
    }
    // Moves past the joined lines, so that none of them starts a statement again.
    i = line.last_line;
    lines.push_back(std::move(line));
  }
  return lines;
}

// Returns nothing for a malformed header, but a section without machine_path for a valid header
// under another root. Callers depend on the difference: the first is a bad line, the second is
// passed over.
std::optional<RegSection> ParseRegSection(std::u16string_view line) {
  const std::u16string_view trimmed = TrimView(line);
  if (trimmed.size() < 2 || trimmed.front() != u'[' || trimmed.back() != u']') return std::nullopt;
  std::u16string_view path = trimmed.substr(1, trimmed.size() - 2);
  RegSection section;
  if (!path.empty() && path[0] == u'-') {
    section.deletes = true;
    path.remove_prefix(1);
  }
  const std::size_t slash = path.find(u'\\');
  const std::u16string_view root = path.substr(0, slash);
  if (root.empty()) return std::nullopt;
  if (text::EqualsNoCase(root, kMachineRoot)) {
    // A header that names only the root gives an empty path, which still counts as a path:
    // [HKEY_LOCAL_MACHINE] selects the root key itself.
    section.machine_path = slash == std::u16string_view::npos
                               ? std::u16string()
                               : std::u16string(path.substr(slash + 1));
  }
  return section;
}

// The name is a quoted text, or @ for the key's default value, which is kept as an empty name. A
// deletion is a success with no value, while a malformed line returns nothing at all.
std::optional<RegValueLine> ParseRegValueLine(std::u16string_view line, RegEncoding encoding) {
  const std::u16string_view trimmed = TrimView(line);
  RegValueLine out;
  std::size_t i = 0;
  if (!trimmed.empty() && trimmed[0] == u'@') {
    i = 1;
  } else {
    auto name = ReadQuoted(trimmed, i);
    if (!name) return std::nullopt;
    out.name = std::move(*name);
  }
  while (i < trimmed.size() && text::IsWhiteSpace(trimmed[i])) ++i;
  if (i >= trimmed.size() || trimmed[i] != u'=') return std::nullopt;
  const std::u16string_view data = TrimView(trimmed.substr(i + 1));
  // Only a bare minus deletes; "-" in quotes is ordinary text.
  if (data == u"-") return out;
  auto value = ParseData(data, encoding);
  if (!value) return std::nullopt;
  value->name = out.name;
  out.value = std::move(value);
  return out;
}

RegParseResult ParseRegFile(std::string_view bytes) {
  RegParseResult result;
  const RegText decoded = DecodeRegFile(bytes);
  if (!decoded.has_header) {
    result.status = kRegFileNoHeader;
    return result;
  }
  const std::vector<RegLine> lines = SplitRegLines(decoded.text);
  // The key that value lines go to; none outside HKEY_LOCAL_MACHINE or after a bad header.
  constexpr RegistryTree::NodeId kNoKey = ~RegistryTree::NodeId{0};
  // Each header resets this before it is judged, so values after a malformed, deleting or foreign
  // header do not land in the key before it.
  RegistryTree::NodeId current = kNoKey;
  auto bad = [&](const RegLine& line) {
    if (result.bad_line_count++ == 0) result.first_bad_line = line.first_line + 1;
    result.status = kRegFileBadLines;
  };
  // Statement 0 is the header line, already checked by DecodeRegFile.
  for (std::size_t n = 1; n < lines.size(); ++n) {
    const RegLine& line = lines[n];
    if (IsCommentOrBlank(line.text)) continue;
    if (TrimView(line.text)[0] == u'[') {
      const auto section = ParseRegSection(line.text);
      current = kNoKey;
      if (!section) {
        bad(line);
      } else if (section->machine_path && section->deletes) {
        result.tree.Remove(*section->machine_path);
      } else if (section->machine_path) {
        current = result.tree.FindOrAdd(*section->machine_path);
      }
      continue;
    }
    // Parsed even when there is no current key, so malformed lines under other roots are counted
    // too.
    auto value = ParseRegValueLine(line.text, decoded.encoding);
    if (!value) {
      bad(line);
    } else if (current != kNoKey) {
      result.tree.SetValue(current, value->name, std::move(value->value));
    }
  }
  // Done once at the end, because FindOrAdd appends new keys in file order.
  result.tree.SortChildren();
  return result;
}

std::string SetRegStrings(std::string_view bytes, std::span<const RegStringWrite> writes) {
  RegText doc = DecodeRegFile(bytes);
  if (bytes.empty() || !doc.has_header) {
    doc.text = std::u16string(kHeader5) + u"\r\n\r\n";
    doc.encoding = RegEncoding::kUtf16Le;
  }
  for (const RegStringWrite& write : writes) {
    std::u16string key;
    for (std::u16string_view name : SplitKeyPath(write.key)) {
      key += (key.empty() ? u"" : u"\\") + std::u16string(name);
    }
    const std::u16string folded_key = text::FoldCase(key);
    const std::vector<RegLine> lines = SplitRegLines(doc.text);
    constexpr std::size_t kNone = ~std::size_t{0};
    std::size_t section_end = kNone;  // last physical line of the key's last section
    std::optional<RegLine> value_line;
    bool in_key = false;
    for (std::size_t n = 1; n < lines.size(); ++n) {
      const RegLine& line = lines[n];
      if (IsCommentOrBlank(line.text)) continue;
      if (TrimView(line.text)[0] == u'[') {
        const auto section = ParseRegSection(line.text);
        in_key = false;
        if (!section || !section->machine_path) continue;
        const std::u16string path = text::FoldCase(*section->machine_path);
        if (section->deletes) {
          if (folded_key == path || folded_key.starts_with(path + u"\\")) {
            section_end = kNone;
            value_line.reset();
          }
        } else if (path == folded_key) {
          in_key = true;
          section_end = line.last_line;
          value_line.reset();
        }
        continue;
      }
      if (!in_key) continue;
      section_end = line.last_line;
      const auto value = ParseRegValueLine(line.text, doc.encoding);
      if (value && text::EqualsNoCase(value->name, write.name)) value_line = line;
    }
    std::vector<PhysicalLine> physical = SplitPhysicalLines(doc.text);
    const std::u16string assignment = Quote(write.name) + u"=" + Quote(write.data);
    if (value_line) {
      const std::u16string ending = physical[value_line->last_line].ending;
      physical.erase(physical.begin() + static_cast<std::ptrdiff_t>(value_line->first_line),
                     physical.begin() + static_cast<std::ptrdiff_t>(value_line->last_line) + 1);
      physical.insert(physical.begin() + static_cast<std::ptrdiff_t>(value_line->first_line),
                      PhysicalLine{assignment, ending.empty() ? u"\r\n" : ending});
    } else if (section_end != kNone) {
      if (physical[section_end].ending.empty()) physical[section_end].ending = u"\r\n";
      auto at = physical.begin() + static_cast<std::ptrdiff_t>(section_end) + 1;
      // A last line that ends with a continuation mark would swallow the new one.
      const std::u16string_view last = TrimView(physical[section_end].text);
      if (!last.empty() && last.back() == u'\\')
        at = physical.insert(at, PhysicalLine{u"", u"\r\n"}) + 1;
      physical.insert(at, PhysicalLine{assignment, u"\r\n"});
    } else {
      if (!physical.empty() && physical.back().ending.empty()) physical.back().ending = u"\r\n";
      if (!physical.empty() && !TrimView(physical.back().text).empty()) {
        physical.push_back(PhysicalLine{u"", u"\r\n"});
      }
      physical.push_back(
          PhysicalLine{u"[" + std::u16string(kMachineRoot) + u"\\" + key + u"]", u"\r\n"});
      physical.push_back(PhysicalLine{assignment, u"\r\n"});
    }
    doc.text.clear();
    for (const PhysicalLine& line : physical) doc.text += line.text + line.ending;
  }
  return EncodeRegFile(doc.text, doc.encoding);
}

}  // namespace brevark::platform
