// Small PE32 images with a resource section made in test code, so that every field of
// the path to a version resource can be set to what a hostile file would hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevark::testing {

using Bytes = std::vector<std::uint8_t>;

void PutU16(Bytes& bytes, std::size_t at, std::uint16_t value);
void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value);

// One block of a version resource: length, value length, type, key, value, children.
[[nodiscard]] Bytes VersionBlock(std::u16string_view key, const Bytes& value, bool text,
                                 const std::vector<Bytes>& children);
[[nodiscard]] Bytes TextValue(std::u16string_view text);
[[nodiscard]] Bytes FixedFileInfo(std::uint32_t file_ms, std::uint32_t file_ls);

// The usual layout: one version resource (type 16, name 1, language 0x411).
struct ResourceLayout {
  static constexpr std::size_t kTypeDirectory = 0x00;
  static constexpr std::size_t kNameDirectory = 0x18;
  static constexpr std::size_t kLanguageDirectory = 0x30;
  static constexpr std::size_t kDataEntry = 0x48;
  static constexpr std::size_t kVersionBlock = 0x58;
};
[[nodiscard]] Bytes ResourceSection(const Bytes& version_block);

// A PE32 file whose one section (".rsrc" at RVA 0x1000, file offset 0x200) is resources.
inline constexpr std::uint32_t kResourceRva = 0x1000;
inline constexpr std::size_t kResourceFileOffset = 0x200;
[[nodiscard]] Bytes PeImage(const Bytes& resources);

}  // namespace brevark::testing
