/*
 * Turns Windows path text into a drive or share plus a list of cleaned names, and back into text.
 * ParseWindowsPath picks the kind from the first two characters, SplitNames cuts what follows at
 * either separator, and AppendNormalised folds each name into the list, so the list never holds an
 * empty name, "." or "..". ToString joins the list with backslashes.
 */
#include "platform/posix/windows_path.h"

namespace brevark::platform::posix {
namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

std::vector<std::u16string_view> SplitNames(std::u16string_view text) {
  std::vector<std::u16string_view> names;
  std::size_t start = 0;
  // The loop runs one step past the last character, so the end of the text closes a name as a
  // separator does. The names are views into text and must not outlive it.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsSeparator(text[i])) {
      if (i > start) names.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return names;
}

// Windows drops trailing dots and blanks from a name; "." and ".." walk the tree.
void AppendNormalised(std::vector<std::u16string>& components, std::u16string_view name) {
  if (name == u".") return;
  if (name == u"..") {
    if (!components.empty()) components.pop_back();
    return;
  }
  // "log. ." becomes "log"; a name made of dots and blanks alone, such as "...", shrinks to
  // nothing and is dropped.
  std::size_t end = name.size();
  while (end > 0 && (name[end - 1] == u'.' || name[end - 1] == u' ')) --end;
  if (end > 0) components.emplace_back(name.substr(0, end));
}

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace

std::optional<WindowsPath> ParseWindowsPath(std::u16string_view text) {
  if (text.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  WindowsPath path;
  std::u16string_view rest;
  if (text.size() >= 2 && IsDriveLetter(text[0]) && text[1] == u':') {
    path.kind = WindowsPath::Kind::kDrive;
    // Clearing bit 0x20 makes an ASCII letter upper case: 'c' (0x63) becomes 'C' (0x43).
    path.drive = static_cast<char16_t>(text[0] & ~0x20);
    rest = text.substr(2);
  } else if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
    const auto names = SplitNames(text.substr(2));
    // Server and share stay out of the component list, so a later ".." cannot remove them:
    // \\SRV\share\..\a keeps the share and gets the component a.
    if (names.size() < 2 || names[0] == u"." || names[0] == u".." || names[1] == u"." ||
        names[1] == u"..") {
      return std::nullopt;
    }
    path.kind = WindowsPath::Kind::kNetwork;
    path.server = names[0];
    path.share = names[1];
    for (std::size_t i = 2; i < names.size(); ++i) AppendNormalised(path.components, names[i]);
    return path;
  } else {
    return std::nullopt;
  }
  for (std::u16string_view name : SplitNames(rest)) AppendNormalised(path.components, name);
  return path;
}

std::u16string ToString(const WindowsPath& path) {
  std::u16string out;
  if (path.kind == WindowsPath::Kind::kDrive) {
    out = {path.drive, u':', u'\\'};
  } else {
    out = u"\\\\" + path.server + u"\\" + path.share + u"\\";
  }
  for (std::size_t i = 0; i < path.components.size(); ++i) {
    if (i > 0) out += u'\\';
    out += path.components[i];
  }
  return out;
}

}  // namespace brevark::platform::posix
