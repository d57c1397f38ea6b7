#include "core/common/folders.h"

#include "text/format.h"

namespace brevark::common {
std::u16string_view WithoutTrailingBackslashes(std::u16string_view path) {
  while (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  return path;
}

int SplitFolderChain(std::optional<std::u16string_view> path, std::vector<std::u16string>& list) {
  if (!path) return -1;
  const std::u16string_view folder = WithoutTrailingBackslashes(*path);
  const std::size_t start = folder.starts_with(u"\\\\") ? 2 : 0;
  const std::size_t root_end =
      start >= folder.size() ? std::u16string_view::npos : folder.find(u'\\', start);
  const std::u16string_view root = folder.substr(0, root_end);
  std::u16string_view rest =
      root_end == std::u16string_view::npos ? std::u16string_view() : folder.substr(root_end);
  while (rest.starts_with(u'\\')) rest.remove_prefix(1);
  std::vector<std::u16string> chain;
  while (!rest.empty()) {
    chain.insert(chain.begin(), text::Format(u"%s\\%s", {root, rest}));
    const std::size_t last = rest.rfind(u'\\');
    rest = last == std::u16string_view::npos ? std::u16string_view()
                                             : WithoutTrailingBackslashes(rest.substr(0, last));
  }
  list.insert(list.end(), chain.begin(), chain.end());
  return 0;
}

int CreateFolderTree(platform::FileSystem& files, std::optional<std::u16string_view> path) {
  if (!path) return -1;
  std::vector<std::u16string> chain;
  if (SplitFolderChain(WithoutTrailingBackslashes(*path), chain) < 0) return -101;
  for (const std::u16string& folder : chain) {
    const std::uint32_t attributes = files.GetAttributes(folder);
    if (attributes == platform::kInvalidFileAttributes) {
      std::uint32_t error = 0;
      // Another process may make the same folder at the same moment: then it is there.
      if (!files.CreateFolder(folder, &error)) {
        const std::uint32_t now = files.GetAttributes(folder);
        if (now == platform::kInvalidFileAttributes ||
            (now & platform::kFileAttributeDirectory) == 0) {
          return -301;
        }
      }
    } else if ((attributes & platform::kFileAttributeDirectory) == 0) {
      return -201;
    }
  }
  return 0;
}

int GrantEveryoneAccess(platform::FileSystem& files, std::optional<std::u16string_view> path,
                        std::uint32_t* last_error) {
  if (!path) return -101;
  if (!files.Exists(*path)) return -102;
  const std::u16string_view copy = path->substr(0, 259);  // the runtime's 260-unit copy
  const std::size_t backslash = copy.find(u'\\');
  if (backslash == std::u16string_view::npos) return -103;
  switch (files.GetVolumeAccessLists(copy.substr(0, backslash + 1))) {
    case platform::VolumeAccessLists::kUnknown:
      return -111;
    case platform::VolumeAccessLists::kNone:
      return 0;
    case platform::VolumeAccessLists::kPersistent:
      break;
  }
  const platform::AccessGrantResult result = files.GrantEveryoneFullControl(*path);
  if (last_error != nullptr) *last_error = result.error;
  return result.code;
}

}  // namespace brevark::common
