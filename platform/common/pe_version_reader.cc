/*
 * Finds the version resource in a Windows program file and turns it into fixed version numbers,
 * string tables and translations. It first follows the headers and section table to the resource
 * directory, walks that by type, name and language, and copies the chosen block into memory. That
 * copy is then parsed as nested blocks. Offsets from the file are checked against the section or
 * buffer they point into, and trouble is reported as a status code.
 */
#include "platform/common/pe_version_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace brevark::platform {
namespace {

constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr std::uint32_t kRtVersion = 16;
constexpr std::uint32_t kVsVersionInfoId = 1;
constexpr std::uint32_t kMaxSections = 96;     // the loader's own limit
constexpr std::uint32_t kMaxEntries = 0xFFFF;  // named + id entries of one directory
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr std::size_t kFixedInfoSize = 52;

// Little-endian, so the bytes 11 04 give 0x0411. Neither reader checks bounds: the caller must
// already know that the bytes from at on exist.
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> ReadArray(ByteSource& source, std::uint64_t offset) {
  std::array<std::uint8_t, N> bytes{};
  // A short read gives nothing rather than a partly filled array.
  if (!source.Read(offset, bytes)) return std::nullopt;
  return bytes;
}

struct SectionHeader {
  std::uint32_t virtual_address;
  std::uint32_t virtual_size;
  std::uint32_t raw_size;
  std::uint32_t raw_offset;
};

// Maps relative virtual addresses of the image to offsets in the file.
class Image {
 public:
  Image(ByteSource& source, std::vector<SectionHeader> sections)
      : source_(source), sections_(std::move(sections)) {}

  // The file offset of rva when length bytes from it lie in one section's raw data.
  [[nodiscard]] std::optional<std::uint64_t> Offset(std::uint32_t rva, std::uint64_t length) const {
    for (const SectionHeader& s : sections_) {
      // Either size can be the larger one, so an address belongs to the section up to the greater
      // of the two.
      const std::uint64_t extent = std::max(s.virtual_size, s.raw_size);
      // The first test keeps the subtraction from wrapping below zero.
      if (rva < s.virtual_address || rva - s.virtual_address >= extent) continue;
      const std::uint64_t within = rva - s.virtual_address;
      // Memory past the raw data has no bytes in the file. With a section at 0x1000 and 0x200 raw
      // bytes at file offset 0x400, 16 bytes at 0x1010 map to 0x410, but 16 bytes at 0x11F8 would
      // end at 0x208 and are refused.
      if (within + length > s.raw_size) return std::nullopt;
      // Whether the file holds it is the read's to say.
      return static_cast<std::uint64_t>(s.raw_offset) + within;
    }
    return std::nullopt;
  }

  [[nodiscard]] bool Read(std::uint32_t rva, std::span<std::uint8_t> out) const {
    const auto offset = Offset(rva, out.size());
    return offset && source_.Read(*offset, out);
  }

 private:
  // Held by reference: the source must outlive the image.
  ByteSource& source_;
  std::vector<SectionHeader> sections_;
};

struct DirectoryEntry {
  // An id, or with the high bit set the offset of a name string.
  std::uint32_t name;
  std::uint32_t target;  // high bit: a subdirectory
};

// The entries of the resource directory at offset (relative to the resource section).
std::optional<std::vector<DirectoryEntry>> ReadDirectory(const Image& image,
                                                         std::uint32_t resource_rva,
                                                         std::uint32_t offset) {
  std::array<std::uint8_t, 16> header{};
  if (!image.Read(resource_rva + offset, header)) return std::nullopt;
  // The header ends with two 16-bit counts, named entries and then id entries; the entries follow
  // it directly, 8 bytes each.
  const std::uint32_t count = static_cast<std::uint32_t>(U16(header, 12)) + U16(header, 14);
  // Two 16-bit counts can add up to 131070; the cap keeps the buffer below at 524280 bytes or
  // less.
  if (count > kMaxEntries) return std::nullopt;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(count) * 8);
  if (!image.Read(resource_rva + offset + 16, raw)) return std::nullopt;
  std::vector<DirectoryEntry> entries(count);
  for (std::uint32_t i = 0; i < count; ++i) entries[i] = {U32(raw, i * 8), U32(raw, i * 8 + 4)};
  return entries;
}

constexpr std::uint32_t kSubdirectory = 0x80000000;
constexpr std::uint32_t kNamed = 0x80000000;

// The first subdirectory entry with the given id, or (any_if_missing) the first
// subdirectory entry of all.
std::optional<std::uint32_t> Subdirectory(const std::vector<DirectoryEntry>& entries,
                                          std::uint32_t id, bool any_if_missing) {
  for (const DirectoryEntry& e : entries) {
    // Named entries are skipped, since their name field is not an id.
    if ((e.name & kNamed) == 0 && e.name == id && (e.target & kSubdirectory) != 0) {
      return e.target & ~kSubdirectory;
    }
  }
  if (any_if_missing) {
    for (const DirectoryEntry& e : entries) {
      if ((e.target & kSubdirectory) != 0) return e.target & ~kSubdirectory;
    }
  }
  return std::nullopt;
}

// The version resource's place and size in the image, or nothing when there is none.
struct Located {
  // Starts as "no resource", so the early returns of the search need not set it. block has meaning
  // only when this is 0.
  int status = kVersionNoResource;
  std::vector<std::uint8_t> block;
};

Located LocateVersionBlock(ByteSource& source, std::span<const std::uint16_t> preferred_languages) {
  Located result;
  const auto dos = ReadArray<64>(source, 0);
  if (!dos || (*dos)[0] != 'M' || (*dos)[1] != 'Z') return result;
  // Held in 64 bits, so adding header sizes to it cannot wrap.
  const std::uint64_t pe = U32(*dos, 0x3C);
  const auto coff = ReadArray<24>(source, pe);
  if (!coff || std::memcmp(coff->data(), "PE\0\0", 4) != 0) return result;
  // Offsets here count the 4 signature bytes in front of the COFF header.
  const std::uint32_t section_count = U16(*coff, 6);
  const std::uint32_t optional_size = U16(*coff, 20);
  std::vector<std::uint8_t> optional(optional_size);
  if (optional_size < 2 || !source.Read(pe + 24, optional)) return result;
  const std::uint16_t magic = U16(optional, 0);
  // The directory count sits at 92 in a 32-bit image (0x10B) and at 108 in a 64-bit one (0x20B),
  // whose header has wider fields. For 0x10B the resource entry is then at 92 + 4 + 16 = 112 and
  // the header must hold at least 120 bytes.
  const std::size_t count_at = magic == 0x10B ? 92 : magic == 0x20B ? 108 : 0;
  if (count_at == 0 || optional_size < count_at + 4) return result;
  const std::uint32_t directory_count = U32(optional, count_at);
  const std::size_t resource_at = count_at + 4 + kResourceDirectoryIndex * 8;
  if (directory_count <= kResourceDirectoryIndex || optional_size < resource_at + 8) return result;
  const std::uint32_t resource_rva = U32(optional, resource_at);
  if (resource_rva == 0 || U32(optional, resource_at + 4) == 0) return result;

  // Checked before the table is sized from a count the file supplies.
  if (section_count > kMaxSections) return result;
  std::vector<std::uint8_t> table(section_count * 40);
  // The section table starts right after the optional header, whatever length that header states.
  if (!source.Read(pe + 24 + optional_size, table)) return result;
  std::vector<SectionHeader> sections(section_count);
  for (std::uint32_t i = 0; i < section_count; ++i) {
    sections[i] = {U32(table, i * 40 + 12), U32(table, i * 40 + 8), U32(table, i * 40 + 16),
                   U32(table, i * 40 + 20)};
  }
  const Image image(source, std::move(sections));

  // Three fixed levels (type, name, language), so a directory that points back at itself
  // is never walked twice.
  const auto types = ReadDirectory(image, resource_rva, 0);
  if (!types) return result;
  // The type must match exactly; only the name level below accepts another entry, because some
  // version resources do not use id 1.
  const auto names_at = Subdirectory(*types, kRtVersion, false);
  if (!names_at) return result;
  const auto names = ReadDirectory(image, resource_rva, *names_at);
  const auto languages_at = names ? Subdirectory(*names, kVsVersionInfoId, true) : std::nullopt;
  const auto languages =
      languages_at ? ReadDirectory(image, resource_rva, *languages_at) : std::nullopt;
  if (!languages) return result;
  // The first language the caller prefers that the file has, else the first of all, as the
  // system's resource lookup chooses among languages.
  const auto is_data = [](const DirectoryEntry& e) { return (e.target & kSubdirectory) == 0; };
  // end() stands for "none chosen yet". The outer loop follows the caller's order, not the file's:
  // with 0x0411 preferred over 0x0409, 0x0411 wins even if the file lists it second.
  auto data = languages->end();
  for (std::size_t i = 0; i < preferred_languages.size() && data == languages->end(); ++i) {
    data = std::find_if(languages->begin(), languages->end(), [&](const DirectoryEntry& e) {
      return is_data(e) && e.name == preferred_languages[i];
    });
  }
  if (data == languages->end()) data = std::find_if(languages->begin(), languages->end(), is_data);
  if (data == languages->end()) return result;

  // From here a version resource is known to exist, so a failure means unreadable and no longer
  // absent.
  result.status = kVersionUnreadable;
  std::array<std::uint8_t, 16> data_entry{};
  if (!image.Read(resource_rva + data->target, data_entry)) return result;
  // The block's own length is 16 bits wide: more is never part of it.
  const std::uint32_t size = std::min<std::uint32_t>(U32(data_entry, 4), 0xFFFF);
  result.block.resize(size);
  // The data entry was found relative to the resource section, but the address it holds is
  // relative to the image, so resource_rva is not added.
  if (size == 0 || !image.Read(U32(data_entry, 0), result.block)) return result;
  result.status = 0;
  return result;
}

// One block of the version resource: length, value length, type, key, value, children.
struct Block {
  std::u16string key;
  // Both spans point into the bytes given to ParseBlock and are valid only as long as that buffer;
  // key is a copy.
  std::span<const std::uint8_t> value;
  std::span<const std::uint8_t> children;
  // As stored in the file; value may be shorter when the block ends early.
  std::uint16_t value_length = 0;
  bool is_text = false;
};

std::size_t Align4(std::size_t n) { return (n + 3) & ~static_cast<std::size_t>(3); }

// The block at the start of bytes; its length is clamped to bytes.
std::optional<Block> ParseBlock(std::span<const std::uint8_t> bytes, std::size_t* consumed) {
  if (bytes.size() < 6) return std::nullopt;
  const std::size_t length = std::min<std::size_t>(U16(bytes, 0), bytes.size());
  if (length < 6) return std::nullopt;
  bytes = bytes.first(length);
  Block block;
  block.value_length = U16(bytes, 2);
  block.is_text = U16(bytes, 4) == 1;
  std::size_t at = 6;
  // Testing at + 1 keeps both bytes of the character inside the block.
  for (; at + 1 < length; at += 2) {
    const char16_t c = U16(bytes, at);
    if (c == 0) break;
    block.key.push_back(c);
  }
  if (at + 1 >= length) return std::nullopt;  // no terminator
  // Padding counts from the start of the block. The key ProductName fills bytes 6 to 27, its
  // terminator 28 and 29, so the value begins at 32. Clamping to length leaves an empty value when
  // the padding runs past the end.
  const std::size_t value_at = std::min(Align4(at + 2), length);
  // Text blocks count their value in characters, others in bytes: a text length of 4 covers 8
  // bytes.
  const std::size_t value_size = block.is_text ? block.value_length * 2u : block.value_length;
  const std::size_t value_end = std::min(value_at + value_size, length);
  block.value = bytes.subspan(value_at, value_end - value_at);
  const std::size_t children_at = std::min(Align4(value_end), length);
  block.children = bytes.subspan(children_at);
  *consumed = Align4(length);  // at least 8, so a walk always moves on
  return block;
}

// Calls visit for every child block; stops at the first that cannot be parsed.
template <typename Visit>
void ForEachChild(std::span<const std::uint8_t> children, Visit visit) {
  while (children.size() >= 6) {
    std::size_t consumed = 0;
    const auto child = ParseBlock(children, &consumed);
    if (!child) return;
    visit(*child);
    // The rounded length can pass the end when the last child has no padding, and subspan must not
    // be asked for more than there is.
    if (consumed >= children.size()) return;
    children = children.subspan(consumed);
  }
}

std::u16string TextValue(std::span<const std::uint8_t> value) {
  std::u16string text;
  // Ends at the first null or at the end of the value; an odd last byte is ignored.
  for (std::size_t at = 0; at + 1 < value.size(); at += 2) {
    const char16_t c = U16(value, at);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

}  // namespace

bool MemoryByteSource::Read(std::uint64_t offset, std::span<std::uint8_t> out) {
  // Subtracting after the first test avoids the overflow that offset + size could have.
  if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return false;
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
  return true;
}

int ParseVersionBlock(std::span<const std::uint8_t> bytes, VersionResource* out) {
  std::size_t consumed = 0;
  const auto root = ParseBlock(bytes, &consumed);
  if (!root || root->key != u"VS_VERSION_INFO") return kVersionUnreadable;
  // Filled aside and moved to out at the end, so a failed parse leaves out untouched.
  VersionResource result;
  // A missing or unfamiliar fixed part is no error: has_fixed_info is not set and the strings are
  // still read.
  if (root->value.size() >= kFixedInfoSize && U32(root->value, 0) == kFixedInfoSignature) {
    result.has_fixed_info = true;
    result.file_version_ms = U32(root->value, 8);
    result.file_version_ls = U32(root->value, 12);
    result.product_version_ms = U32(root->value, 16);
    result.product_version_ls = U32(root->value, 20);
  }
  ForEachChild(root->children, [&](const Block& info) {
    if (info.key == u"StringFileInfo") {
      ForEachChild(info.children, [&](const Block& table) {
        VersionStringTable strings{table.key, {}};
        ForEachChild(table.children, [&](const Block& entry) {
          strings.strings.emplace_back(entry.key, TextValue(entry.value));
        });
        result.string_tables.push_back(std::move(strings));
      });
    } else if (info.key == u"VarFileInfo") {
      ForEachChild(info.children, [&](const Block& var) {
        if (var.key != u"Translation") return;
        // Each pair is a language and a code page: 11 04 B0 04 gives 0x0411 and 0x04B0, the pair
        // that the table key 041104b0 spells. A remainder under 4 bytes is dropped.
        for (std::size_t at = 0; at + 3 < var.value.size(); at += 4) {
          result.translations.emplace_back(U16(var.value, at), U16(var.value, at + 2));
        }
      });
    }
  });
  *out = std::move(result);
  return 0;
}

int ReadPeVersionResource(ByteSource& source, VersionResource* out,
                          std::span<const std::uint16_t> preferred_languages) {
  const Located located = LocateVersionBlock(source, preferred_languages);
  if (located.status != 0) return located.status;
  // The parsed result owns its strings, so located can go out of scope afterwards.
  return ParseVersionBlock(located.block, out);
}

}  // namespace brevark::platform
