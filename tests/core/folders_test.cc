#include "core/common/folders.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_file_system.h"

namespace brevark::log {
namespace {

using testing::FakeFileSystem;

TEST(SplitFolderChain, GivesTheFoldersShallowestFirst) {
  const std::pair<std::u16string, std::vector<std::u16string>> cases[] = {
      {u"C:\\ProgramData\\TARNIK\\Brevark",
       {u"C:\\ProgramData", u"C:\\ProgramData\\TARNIK", u"C:\\ProgramData\\TARNIK\\Brevark"}},
      {u"C:\\ProgramData\\TARNIK\\\\", {u"C:\\ProgramData", u"C:\\ProgramData\\TARNIK"}},
      {u"\\\\srv\\share\\dir", {u"\\\\srv\\share", u"\\\\srv\\share\\dir"}},
      {u"C:\\a\\\\b", {u"C:\\a", u"C:\\a\\\\b"}},  // the chain keeps the path's own text
      {u"C:", {}},
      {u"C:\\", {}},
      {u"\\\\srv", {}},
      {u"", {}},
  };
  for (const auto& [path, expected] : cases) {
    std::vector<std::u16string> list{u"kept"};
    EXPECT_EQ(common::SplitFolderChain(path, list), 0);
    std::vector<std::u16string> with_kept{u"kept"};
    with_kept.insert(with_kept.end(), expected.begin(), expected.end());
    EXPECT_EQ(list, with_kept);
  }
  std::vector<std::u16string> list;
  EXPECT_EQ(common::SplitFolderChain(std::nullopt, list), -1);
}

TEST(CreateFolderTree, MakesWhatIsMissingAndNamesWhatStopsIt) {
  FakeFileSystem files;
  files.AddFolder(u"C:\\ProgramData");
  EXPECT_EQ(common::CreateFolderTree(files, u"C:\\ProgramData\\TARNIK\\Brevark\\"), 0);
  EXPECT_EQ(files.created, (std::vector<std::u16string>{u"C:\\ProgramData\\TARNIK",
                                                        u"C:\\ProgramData\\TARNIK\\Brevark"}));
  EXPECT_EQ(common::CreateFolderTree(files, u"C:\\ProgramData\\TARNIK\\Brevark"), 0);
  EXPECT_EQ(files.created.size(), 2u);  // nothing made twice

  FakeFileSystem blocked;
  blocked.AddFolder(u"C:\\ProgramData");
  blocked.AddFile(u"C:\\ProgramData\\TARNIK");
  EXPECT_EQ(common::CreateFolderTree(blocked, u"C:\\ProgramData\\TARNIK\\Brevark"), -201);

  // Made by another process between the look and the make: there, so done.
  FakeFileSystem raced;
  raced.AddFolder(u"C:\\ProgramData");
  raced.made_by_another.insert(text::FoldCase(u"C:\\ProgramData\\TARNIK"));
  EXPECT_EQ(common::CreateFolderTree(raced, u"C:\\ProgramData\\TARNIK\\Brevark"), 0);

  FakeFileSystem denied;
  denied.unmakeable.insert(text::FoldCase(u"C:\\ProgramData"));
  EXPECT_EQ(common::CreateFolderTree(denied, u"C:\\ProgramData\\TARNIK"), -301);
  EXPECT_EQ(common::CreateFolderTree(denied, std::nullopt), -1);
}

TEST(GrantEveryoneAccess, ChecksThePathAndTheVolumeFirst) {
  FakeFileSystem files;
  files.AddFolder(u"C:\\ProgramData\\TARNIK\\Brevark");
  files.AddFolder(u"C:");
  std::uint32_t error = 77;
  EXPECT_EQ(common::GrantEveryoneAccess(files, std::nullopt, &error), -101);
  EXPECT_EQ(common::GrantEveryoneAccess(files, u"C:\\Missing", &error), -102);
  EXPECT_EQ(common::GrantEveryoneAccess(files, u"C:", &error), -103);
  EXPECT_EQ(error, 77u);  // nothing stored for the early codes

  files.volume = platform::VolumeAccessLists::kUnknown;
  EXPECT_EQ(common::GrantEveryoneAccess(files, u"C:\\ProgramData\\TARNIK\\Brevark", &error), -111);
  files.volume = platform::VolumeAccessLists::kNone;
  EXPECT_EQ(common::GrantEveryoneAccess(files, u"C:\\ProgramData\\TARNIK\\Brevark", &error), 0);
  EXPECT_TRUE(files.granted.empty());  // a volume without access lists: nothing to grant
  EXPECT_EQ(files.volume_roots.back(), u"C:\\");

  files.volume = platform::VolumeAccessLists::kPersistent;
  files.grant = {-244, 5};
  EXPECT_EQ(common::GrantEveryoneAccess(files, u"C:\\ProgramData\\TARNIK\\Brevark", &error), -244);
  EXPECT_EQ(error, 5u);
  files.grant = {0, 0};
  EXPECT_EQ(common::GrantEveryoneAccess(files, u"C:\\ProgramData\\TARNIK\\Brevark", &error), 0);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(common::GrantEveryoneAccess(files, u"C:\\ProgramData\\TARNIK\\Brevark", nullptr), 0);
}

}  // namespace
}  // namespace brevark::log
