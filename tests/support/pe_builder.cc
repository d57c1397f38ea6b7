/*
 * Images are made from the inside out: values go into version blocks, blocks into parent blocks,
 * the outermost block into a resource section and that into a PE file. The writers append or
 * overwrite little-endian numbers in a growing byte vector. Sizes and offsets are filled in from
 * the finished parts, so a caller who wants a wrong field changes it in the returned bytes.
 */
#include "tests/support/pe_builder.h"

namespace brevark::testing {

// Grows the vector when needed, with zeros in any gap, so writing at bytes.size() appends. 0x1234
// is stored as 34 12.
void PutU16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  if (bytes.size() < at + 2) bytes.resize(at + 2);
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  PutU16(bytes, at, static_cast<std::uint16_t>(value));
  PutU16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

namespace {
void Align4(Bytes& bytes) {
  while (bytes.size() % 4 != 0) bytes.push_back(0);
}
}  // namespace

Bytes VersionBlock(std::u16string_view key, const Bytes& value, bool text,
                   const std::vector<Bytes>& children) {
  // Six bytes are held for the three header fields, which are written last because the length
  // covers the children.
  Bytes block(6, 0);
  for (char16_t c : key) PutU16(block, block.size(), c);
  PutU16(block, block.size(), 0);
  Align4(block);
  block.insert(block.end(), value.begin(), value.end());
  for (const Bytes& child : children) {
    // Padding goes before each child, not after the last, so the block's length has no trailing
    // padding of its own.
    Align4(block);
    block.insert(block.end(), child.begin(), child.end());
  }
  PutU16(block, 0, static_cast<std::uint16_t>(block.size()));
  // Text is counted in UTF-16 units with its final zero, other values in bytes: "5.01" takes 10
  // bytes and gives 5.
  PutU16(block, 2, static_cast<std::uint16_t>(text ? value.size() / 2 : value.size()));
  PutU16(block, 4, text ? 1 : 0);
  return block;
}

Bytes TextValue(std::u16string_view text) {
  Bytes value;
  for (char16_t c : text) PutU16(value, value.size(), c);
  PutU16(value, value.size(), 0);
  return value;
}

Bytes FixedFileInfo(std::uint32_t file_ms, std::uint32_t file_ls) {
  Bytes info(52, 0);
  PutU32(info, 0, 0xFEEF04BD);
  PutU32(info, 4, 0x00010000);
  PutU32(info, 8, file_ms);
  PutU32(info, 12, file_ls);
  PutU32(info, 16, file_ms);
  PutU32(info, 20, file_ls);
  return info;
}

Bytes ResourceSection(const Bytes& version_block) {
  using L = ResourceLayout;
  Bytes section(L::kVersionBlock, 0);
  // A table is a 16-byte header and one 8-byte entry, 0x18 bytes in all, which is the spacing of
  // the layout's directories. The high bit in a target marks another directory; without it the
  // target is a data entry.
  auto directory = [&](std::size_t at, std::uint32_t id, std::uint32_t target) {
    PutU16(section, at + 14, 1);  // one id entry
    PutU32(section, at + 16, id);
    PutU32(section, at + 20, target);
  };
  directory(L::kTypeDirectory, 16, 0x80000000 | L::kNameDirectory);
  directory(L::kNameDirectory, 1, 0x80000000 | L::kLanguageDirectory);
  directory(L::kLanguageDirectory, 0x411, L::kDataEntry);
  // Directory targets count from the section's start, but a data entry holds an RVA: 0x1000 + 0x58
  // = 0x1058. The section must therefore be mapped at kResourceRva.
  PutU32(section, L::kDataEntry, kResourceRva + L::kVersionBlock);
  PutU32(section, L::kDataEntry + 4, static_cast<std::uint32_t>(version_block.size()));
  section.insert(section.end(), version_block.begin(), version_block.end());
  return section;
}

Bytes PeImage(const Bytes& resources) {
  Bytes image(kResourceFileOffset, 0);
  image[0] = 'M';
  image[1] = 'Z';
  PutU32(image, 0x3C, 0x40);
  image[0x40] = 'P';
  image[0x41] = 'E';
  // The file header follows the four signature bytes at 0x40, whose last two stay zero.
  const std::size_t coff = 0x44;
  PutU16(image, coff, 0x14C);     // i386
  PutU16(image, coff + 2, 1);     // one section
  PutU16(image, coff + 16, 224);  // size of the optional header
  const std::size_t optional = coff + 20;
  PutU16(image, optional, 0x10B);    // PE32
  PutU32(image, optional + 92, 16);  // data directories
  // Entry 2 of the data directories, 8 bytes each, is the resource table.
  PutU32(image, optional + 96 + 2 * 8, kResourceRva);
  PutU32(image, optional + 96 + 2 * 8 + 4, static_cast<std::uint32_t>(resources.size()));
  // 0x58 + 224 = 0x138; the 40-byte section header ends at 0x160, before the data at 0x200.
  const std::size_t section = optional + 224;
  const char name[8] = {'.', 'r', 's', 'r', 'c'};
  std::copy(name, name + 8, image.begin() + static_cast<std::ptrdiff_t>(section));
  PutU32(image, section + 8, static_cast<std::uint32_t>(resources.size()));
  PutU32(image, section + 12, kResourceRva);
  PutU32(image, section + 16, static_cast<std::uint32_t>(resources.size()));
  PutU32(image, section + 20, kResourceFileOffset);
  image.insert(image.end(), resources.begin(), resources.end());
  return image;
}

}  // namespace brevark::testing
