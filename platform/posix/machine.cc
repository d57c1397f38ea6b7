#include "platform/posix/machine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <system_error>

#include "platform/posix/windows_path.h"
#include "text/codepage.h"
#include "text/letters.h"

namespace brevark::platform::posix {
namespace {

namespace fs = std::filesystem;

std::string Utf8(std::u16string_view text) { return text::ToUtf8(text); }

// One path made at once: appending name by name parses the path again each time.
fs::path Joined(const fs::path& base, const std::vector<std::u16string>& names) {
  std::string joined = base.string();
  for (const std::u16string& name : names) {
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += Utf8(name);
  }
  return fs::path(std::move(joined));
}

// Walks name by name from base, taking an existing entry whose name matches without
// regard to case; from the first name that matches nothing, names are taken as written.
fs::path Resolve(fs::path base, const std::vector<std::u16string>& names) {
  // Most paths are written as they are stored: one look settles those.
  fs::path written = Joined(base, names);
  std::error_code ec;
  // symlink_status does not follow the last name, so a dangling link counts as an entry. An error
  // other than a missing name, such as a folder that may not be searched, also ends here with the
  // path as written.
  if (fs::symlink_status(written, ec).type() != fs::file_type::not_found) return written;
  bool exists = true;
  for (const std::u16string& name : names) {
    fs::path exact = base / Utf8(name);
    // The exact spelling wins over a match that differs in case: where both Data and data exist,
    // data gives data. Once a name was missing, nothing below it can exist, so the rest is
    // appended without a look at the disk.
    if (!exists || fs::symlink_status(exact, ec).type() != fs::file_type::not_found) {
      base = std::move(exact);
      continue;
    }
    fs::path found;
    // The error_code forms keep an unreadable folder from throwing; the scan just ends and the
    // name counts as missing. Where several entries differ only in case, the first one listed is
    // taken, and that order is not specified.
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
      if (text::EqualsNoCase(text::FromUtf8(it->path().filename().string()), name)) {
        found = it->path();
        break;
      }
    }
    if (found.empty()) {
      exists = false;
      base = std::move(exact);
    } else {
      base = std::move(found);
    }
  }
  return base;
}

fs::path DefaultRoot() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
    return fs::path(data) / "brevark" / "machine";
  }
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr ? home : "/") / ".local" / "share" / "brevark" / "machine";
}

// The part of path below base, or nothing when path does not lie below it.
std::optional<fs::path> Below(const fs::path& path, const fs::path& base) {
  // Compares whole names, not characters, so /m/drives2 is not below /m/drives. Equal paths give
  // an empty rest, which callers must tell apart from nothing.
  auto p = path.begin();
  for (auto b = base.begin(); b != base.end(); ++b, ++p) {
    if (b->empty()) continue;  // the trailing separator of a directory path
    if (p == path.end() || *p != *b) return std::nullopt;
  }
  fs::path rest;
  for (; p != path.end(); ++p) rest /= *p;
  return rest;
}

std::u16string Backslashed(const fs::path& relative) {
  std::u16string out;
  for (const fs::path& name : relative) {
    if (name.empty()) continue;
    if (!out.empty()) out += u'\\';
    out += text::FromUtf8(name.string());
  }
  return out;
}

}  // namespace

Machine Machine::FromEnvironment() {
  const char* named = std::getenv("BREVARK_MACHINE");
  return Machine(named != nullptr && *named != '\0' ? fs::path(named) : DefaultRoot());
}

Machine::Machine(const fs::path& root) {
  std::error_code ec;
  // The weak form accepts a root that does not exist yet: links are resolved in the part that
  // exists and the remainder is only normalized.
  root_ = fs::weakly_canonical(fs::absolute(root, ec), ec);
  if (ec) root_ = fs::absolute(root).lexically_normal();
}

bool Machine::Split(std::u16string_view windows_path, fs::path* base,
                    std::vector<std::u16string>* names) const {
  const std::optional<WindowsPath> path = ParseWindowsPath(windows_path);
  if (!path) return false;
  // Drive, server and share match without regard to case like every other name.
  if (path->kind == WindowsPath::Kind::kNetwork) {
    *base = root_ / "shares";
    *names = {path->server, path->share};
  } else if (path->drive == u'Z') {
    *base = "/";
  } else {
    *base = root_ / "drives";
    *names = {std::u16string(1, static_cast<char16_t>(path->drive | 0x20))};
  }
  // Appends to what the branches above set: C:\Temp gives the drives folder with the names c and
  // Temp. The Z: branch leaves names alone, so the caller must pass an empty vector.
  names->insert(names->end(), path->components.begin(), path->components.end());
  return true;
}

fs::path Machine::HostPath(std::u16string_view windows_path) const {
  fs::path base;
  std::vector<std::u16string> names;
  if (!Split(windows_path, &base, &names)) return {};
  return Resolve(std::move(base), names);
}

fs::path Machine::WrittenPath(std::u16string_view windows_path) const {
  fs::path base;
  std::vector<std::u16string> names;
  if (!Split(windows_path, &base, &names)) return {};
  return Joined(base, names);
}

std::u16string Machine::WindowsPathOf(const fs::path& host_path) const {
  std::error_code ec;
  fs::path path = fs::weakly_canonical(fs::absolute(host_path, ec), ec);
  if (ec) path = fs::absolute(host_path).lexically_normal();
  if (auto rest = Below(path, root_ / "drives"); rest && !rest->empty()) {
    const std::string letter = rest->begin()->string();
    // Only a one-letter folder is a drive: drives/c/Temp gives C:\Temp, while something in
    // drives/data falls through to its Z: path.
    if (letter.size() == 1 && std::isalpha(static_cast<unsigned char>(letter[0]))) {
      const auto upper = static_cast<char16_t>(std::toupper(static_cast<unsigned char>(letter[0])));
      fs::path below_drive;
      for (auto name = std::next(rest->begin()); name != rest->end(); ++name) below_drive /= *name;
      return std::u16string{upper, u':', u'\\'} + Backslashed(below_drive);
    }
  }
  if (auto rest = Below(path, root_ / "shares"); rest) {
    const std::u16string names = Backslashed(*rest);
    // A separator means that both server and share are there. The shares folder itself, or a
    // server folder alone, has no network path and gets a Z: path.
    if (std::count(names.begin(), names.end(), u'\\') >= 1) return u"\\\\" + names;
  }
  return u"Z:\\" + Backslashed(path.relative_path());
}

}  // namespace brevark::platform::posix
