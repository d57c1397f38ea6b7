// A file system in memory for the core's tests: folders and files by Windows path (any
// letter case), and the answers of the volume and grant steps as the test sets them.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/file_system.h"
#include "platform/windows_errors.h"
#include "text/letters.h"

namespace brevark::testing {

// Every set holds paths folded by text::FoldCase, and Has folds the path it is asked about, so
// both sides must go through the same folding. A file or folder is only an entry in a set: it has
// no contents, and its parent need not exist.
class FakeFileSystem final : public platform::FileSystem {
 public:
  bool Exists(std::u16string_view path) override { return Has(folders, path) || Has(files, path); }
  std::uint32_t GetAttributes(std::u16string_view path) override {
    if (Has(folders, path)) return platform::kFileAttributeDirectory;
    if (Has(files, path)) return platform::kFileAttributeNormal;
    return platform::kInvalidFileAttributes;
  }
  // Each attempt is noted in created, also one that fails, in the caller's spelling. An entry in
  // unmakeable wins over one in made_by_another. A path already in folders is made again with
  // success; kErrorAlreadyExists comes from made_by_another alone.
  bool CreateFolder(std::u16string_view path, std::uint32_t* error) override {
    created.push_back(std::u16string(path));
    if (Has(unmakeable, path)) {
      *error = platform::kErrorAccessDenied;
      return false;
    }
    if (Has(made_by_another, path)) {  // another process made it just before
      // The folder is there although the call fails, so a caller that looks again after
      // kErrorAlreadyExists finds it.
      folders.insert(text::FoldCase(path));
      *error = platform::kErrorAlreadyExists;
      return false;
    }
    folders.insert(text::FoldCase(path));
    *error = platform::kErrorSuccess;
    return true;
  }
  // Unlike CreateFolder it leaves no trace in created, and it succeeds as well for a folder that
  // exists.
  bool MakePrivateFolder(std::u16string_view path, std::uint32_t* error) override {
    if (Has(not_private, path)) {  // another user's
      *error = platform::kErrorAccessDenied;
      return false;
    }
    folders.insert(text::FoldCase(path));
    *error = platform::kErrorSuccess;
    return true;
  }
  // What exists is private unless the test has put it into not_private; a path that does not exist
  // is not private.
  bool IsPrivate(std::u16string_view path) override {
    return Exists(path) && !Has(not_private, path);
  }
  bool KeepsEntriesFromOthers(std::u16string_view folder) override {
    return Exists(folder) && !Has(not_private, folder);
  }
  // Only the name is copied. It fails when the source is not a known file or when a file or folder
  // already has the target's name.
  bool CopyNewFile(std::u16string_view from, std::u16string_view to) override {
    if (!Has(files, from) || Exists(to)) return false;
    AddFile(to);
    return true;
  }
  platform::VolumeAccessLists GetVolumeAccessLists(std::u16string_view root) override {
    volume_roots.push_back(std::u16string(root));
    return volume;
  }
  platform::AccessGrantResult GrantEveryoneFullControl(std::u16string_view folder) override {
    granted.push_back(std::u16string(folder));
    return grant;
  }

  void AddFolder(std::u16string_view path) { folders.insert(text::FoldCase(path)); }
  void AddFile(std::u16string_view path) { files.insert(text::FoldCase(path)); }

  // A test that fills these directly must insert folded paths, or Has will not find them;
  // AddFolder and AddFile do the folding.
  std::set<std::u16string> folders, files, unmakeable, made_by_another,
      not_private;  // folded paths
  platform::VolumeAccessLists volume = platform::VolumeAccessLists::kPersistent;
  platform::AccessGrantResult grant;
  std::vector<std::u16string> created, volume_roots, granted;

 private:
  static bool Has(const std::set<std::u16string>& set, std::u16string_view path) {
    return set.count(text::FoldCase(path)) != 0;
  }
};

}  // namespace brevark::testing
