/*
 * Checks that version resources are read correctly out of PE files, and that damaged files end in
 * a result code rather than a crash or an endless loop. Fixture files on disk go through
 * PosixVersionResources; images in memory go through ReadBytes. For the latter, SampleBlock builds
 * a version block, which ResourceSection and PeImage wrap into a whole image. The damage tests
 * first need a good image and then spoil or cut copies of it, so one case does not affect the
 * next.
 */
#include "platform/common/pe_version_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/posix/posix_version_resources.h"
#include "tests/support/pe_builder.h"
#include "tests/support/temp_dir.h"

namespace brevark::platform::posix {
namespace {

using testing::Bytes;
using testing::PutU16;
using testing::PutU32;
using L = testing::ResourceLayout;

const std::filesystem::path kFixtures = BREVARK_FIXTURE_DIR;

int ReadBytes(const Bytes& bytes, VersionResource* out) {
  MemoryByteSource source(bytes);
  return ReadPeVersionResource(source, out);
}

// The block is a tree: fixed version numbers at the root, a string table named 041104b0 with two
// strings, and a translation list. Comments is empty on purpose, so that an empty value can be
// told from a missing one.
Bytes SampleBlock() {
  using testing::TextValue;
  using testing::VersionBlock;
  const Bytes strings =
      VersionBlock(u"StringFileInfo", {}, true,
                   {VersionBlock(u"041104b0", {}, true,
                                 {VersionBlock(u"ProductName", TextValue(u"販売XJ"), true, {}),
                                  VersionBlock(u"Comments", TextValue(u""), true, {})})});
  Bytes translation;
  // Two 16-bit values, 0x411 and 0x4B0, the same pair that the table's name 041104b0 spells out.
  PutU16(translation, 0, 0x411);
  PutU16(translation, 2, 0x4B0);
  const Bytes vars = VersionBlock(u"VarFileInfo", {}, true,
                                  {VersionBlock(u"Translation", translation, false, {})});
  return VersionBlock(u"VS_VERSION_INFO", testing::FixedFileInfo(0x00040005, 0x00640000), false,
                      {strings, vars});
}

TEST(PeVersionReader, ReadsTheWindresFixtures) {
  struct Case {
    std::string file;
    std::uint32_t ms, ls;
    std::pair<std::uint16_t, std::uint16_t> translation;
    std::u16string product_name_block;
    std::u16string product_name;
  };
  // The translation's second value is written in decimal: 1200 is 0x4B0, so {0x409, 1200} belongs
  // to table 040904B0. The lib64.dll query is spelt in other letter case, which checks that names
  // are found regardless of case.
  const Case cases[] = {
      {"app32.exe",
       0x00050001,
       0x00030007,
       {0x411, 1200},
       u"\\StringFileInfo\\041104b0\\ProductName",
       u"会計XJ ５クライアント"},
      {"lib64.dll",
       0x000C0022,
       0x00380000,
       {0x409, 1200},
       u"\\stringfileinfo\\040904B0\\productname",
       u"KXL Library"},
  };
  Machine machine("/");
  PosixVersionResources versions(machine);
  for (const Case& c : cases) {
    VersionResource resource;
    // The reader takes Windows paths, so each fixture's host path is converted first. The
    // assertion stops the test here, as the checks below need a filled resource.
    ASSERT_EQ(versions.Read(machine.WindowsPathOf(kFixtures / c.file), &resource), 0) << c.file;
    EXPECT_TRUE(resource.has_fixed_info);
    EXPECT_EQ(resource.file_version_ms, c.ms);
    EXPECT_EQ(resource.file_version_ls, c.ls);
    ASSERT_EQ(resource.translations.size(), 1u);
    EXPECT_EQ(resource.translations[0], c.translation);
    EXPECT_EQ(resource.QueryString(c.product_name_block), c.product_name);
    // A name that is not there gives nullopt, not an empty string.
    EXPECT_EQ(resource.QueryString(u"\\StringFileInfo\\041104b0\\Nothing"), std::nullopt);
  }
  VersionResource untouched;
  EXPECT_EQ(versions.Read(machine.WindowsPathOf(kFixtures / "noversion.exe"), &untouched),
            kVersionNoResource);
  EXPECT_EQ(versions.Read(machine.WindowsPathOf(kFixtures / "missing.exe"), &untouched),
            kVersionFileMissing);
  EXPECT_EQ(versions.Read(machine.WindowsPathOf(kFixtures / "CMakeFiles"), &untouched),
            kVersionNoResource);  // a folder
  // Three failed reads have been handed this same object, and none of them may have marked it as
  // filled.
  EXPECT_FALSE(untouched.has_fixed_info);
}

TEST(PeVersionReader, ReadsABuiltImage) {
  VersionResource resource;
  ASSERT_EQ(ReadBytes(testing::PeImage(testing::ResourceSection(SampleBlock())), &resource), 0);
  EXPECT_EQ(resource.file_version_ms, 0x00040005u);
  EXPECT_EQ(resource.QueryString(u"\\StringFileInfo\\041104B0\\ProductName"), u"販売XJ");
  // The string exists with an empty value, so the answer is an empty string and not nullopt.
  EXPECT_EQ(resource.QueryString(u"\\StringFileInfo\\041104b0\\Comments"), u"");
}

TEST(PeVersionReader, StandsHostileFiles) {
  const Bytes good = testing::PeImage(testing::ResourceSection(SampleBlock()));
  const std::size_t rsrc = testing::kResourceFileOffset;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
    int expected;
  };
  // The expected code depends on how far the reader gets. Damage to the headers or directories
  // means no resource is found; damage from the data entry onwards means one was found but cannot
  // be read. A directory has a 16-byte header and 8-byte entries, so +20 is the offset field of
  // its first entry. There 0x80000000 means a subdirectory at offset 0, which sends the walk back
  // to the section's start, while 0x7FFFFFF0 lacks the top bit and means a data entry far past the
  // end.
  const Case cases[] = {
      {"no MZ", [](Bytes& b) { b[0] = 'X'; }, kVersionNoResource},
      {"PE header past the end", [](Bytes& b) { PutU32(b, 0x3C, 0xFFFFFFF0); }, kVersionNoResource},
      {"unknown optional header", [](Bytes& b) { PutU16(b, 0x58, 0x999); }, kVersionNoResource},
      {"section count huge", [](Bytes& b) { PutU16(b, 0x46, 0xFFFF); }, kVersionNoResource},
      {"section raw data past the end", [](Bytes& b) { PutU32(b, 0x138 + 20, 0xFFFFFF00); },
       kVersionNoResource},
      {"type directory points at itself",
       [&](Bytes& b) { PutU32(b, rsrc + L::kTypeDirectory + 20, 0x80000000); }, kVersionNoResource},
      {"language directory points back",
       [&](Bytes& b) { PutU32(b, rsrc + L::kLanguageDirectory + 20, 0x80000000); },
       kVersionNoResource},
      {"entry counts huge", [&](Bytes& b) { PutU16(b, rsrc + L::kTypeDirectory + 12, 0xFFFF); },
       kVersionNoResource},
      {"data size beyond the section",
       [&](Bytes& b) { PutU32(b, rsrc + L::kDataEntry + 4, 0xFFFFFFFF); }, kVersionUnreadable},
      {"data address overflows", [&](Bytes& b) { PutU32(b, rsrc + L::kDataEntry, 0xFFFFFFF0); },
       kVersionUnreadable},
      {"data entry past the section",
       [&](Bytes& b) { PutU32(b, rsrc + L::kLanguageDirectory + 20, 0x7FFFFFF0); },
       kVersionUnreadable},
      {"root block length zero", [&](Bytes& b) { PutU16(b, rsrc + L::kVersionBlock, 0); },
       kVersionUnreadable},
      {"root key is another", [&](Bytes& b) { PutU16(b, rsrc + L::kVersionBlock + 6, 'X'); },
       kVersionUnreadable},
  };
  for (const Case& c : cases) {
    Bytes spoilt = good;
    c.spoil(spoilt);
    VersionResource resource;
    EXPECT_EQ(ReadBytes(spoilt, &resource), c.expected) << c.what;
  }

  // A value length past its block is clamped to the block: the children become value.
  Bytes block = SampleBlock();
  // The 16-bit field at offset 2 is the root block's value length; the block's own length, at
  // offset 0, stays right.
  PutU16(block, 2, 0xFFFF);
  VersionResource clamped;
  EXPECT_EQ(ReadBytes(testing::PeImage(testing::ResourceSection(block)), &clamped), 0);
  // The fixed info still stands at the start of the lengthened value, so it is read as before.
  EXPECT_TRUE(clamped.has_fixed_info);
  EXPECT_TRUE(clamped.string_tables.empty());
}

TEST(PeVersionReader, StandsEveryTruncationAndRandomDamage) {
  const Bytes fixture = [] {
    const std::string bytes = testing::ReadFile(kFixtures / "app32.exe");
    return Bytes(bytes.begin(), bytes.end());
  }();
  VersionResource resource;
  // The undamaged file must read first: the loops below accept failures too, so they would prove
  // little on a fixture that never worked.
  ASSERT_EQ(ReadBytes(fixture, &resource), 0);
  // Every length is tried, from an empty file up to one byte short of the whole.
  for (std::size_t length = 0; length < fixture.size(); ++length) {
    const Bytes cut(fixture.begin(), fixture.begin() + static_cast<std::ptrdiff_t>(length));
    const int result = ReadBytes(cut, &resource);
    // Success is allowed, as a cut may take away only bytes the reader does not need. What matters
    // is that it returns, with one of these codes.
    EXPECT_TRUE(result == kVersionNoResource || result == kVersionUnreadable || result == 0);
  }
  // The fixed seed gives the same damage in every run, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    Bytes damaged = fixture;
    for (int flips = 0; flips < 4; ++flips) {
      // In C++17 the right side of an assignment is evaluated first, so the first draw is the new
      // byte and the second its position. Changing the order of the draws changes the damage in
      // all later rounds. Positions may repeat, so a round alters at most four bytes.
      damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
    }
    const int result = ReadBytes(damaged, &resource);
    EXPECT_TRUE(result == kVersionNoResource || result == kVersionUnreadable || result == 0);
  }
}

}  // namespace
}  // namespace brevark::platform::posix
