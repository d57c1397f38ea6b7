#include "core/settings/settings_file.h"

#include <algorithm>
#include <limits>
#include <set>

#include "core/app/brevark_app.h"
#include "core/settings/change_record.h"
#include "core/log/folders.h"
#include "text/format.h"
#include "text/letters.h"
#include "text/number.h"

namespace brevark::settings {
namespace {

constexpr std::size_t kValueBuffer = 260;
using log::WithoutTrailingBackslashes;

std::u16string AppDataFolder(platform::SystemFacts& system) {
  const std::u16string folder = system.CommonAppDataFolder();
  return std::u16string(WithoutTrailingBackslashes(folder.empty() ? u"C:\\ProgramData" : folder));
}

std::u16string SectionName(std::int64_t i) { return text::Format(u"Setting_%d", {i}); }

// The index of a section named as Setting_%d formats it, or nothing.
std::optional<std::int64_t> SettingIndex(std::u16string_view name) {
  constexpr std::u16string_view kPrefix = u"setting_";
  const std::u16string folded = text::FoldCase(text::Trim(name));
  if (!folded.starts_with(kPrefix)) return std::nullopt;
  const std::u16string_view digits = std::u16string_view(folded).substr(kPrefix.size());
  if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == u'0')) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  return value;
}

// The sections to read for a Count of n, in order. A Count larger than the file has
// sections reads only the sections the file holds: every other one would read as empty.
std::vector<std::int64_t> SectionsToRead(platform::ProfileFiles& profiles, std::u16string_view path,
                                         std::int32_t count) {
  std::vector<std::int64_t> indices;
  if (count < 1) return indices;
  const std::vector<std::u16string> names = profiles.SectionNames(path);
  if (static_cast<std::size_t>(count) <= names.size()) {
    for (std::int64_t i = 0; i < count; ++i) indices.push_back(i);
    return indices;
  }
  std::set<std::int64_t> present;
  for (const std::u16string& name : names) {
    if (const auto index = SettingIndex(name); index && *index < count) present.insert(*index);
  }
  return {present.begin(), present.end()};
}

std::int32_t CountOf(std::u16string_view text) {
  const std::int32_t count = text::ToLong(text);
  if (count == std::numeric_limits<std::int32_t>::max() ||
      count == std::numeric_limits<std::int32_t>::min()) {
    return 0;  // what the conversion gives on overflow
  }
  return count;
}

// The Count of the file as it is now: 0 when there is no file yet; nothing when it is there
// but is no settings file that this reader understands (unreadable, held, in an encoding
// it does not take, no [Settings] or a Count without digits), which must not be written.
std::optional<std::int32_t> CountToUpdate(platform::Ports& ports, std::u16string_view path) {
  if (ports.files.GetAttributes(path) == platform::kInvalidFileAttributes) return 0;
  const std::vector<std::u16string> names = ports.profiles.SectionNames(path);
  if (std::none_of(names.begin(), names.end(), [](const std::u16string& name) {
        return text::EqualsNoCase(text::Trim(name), u"Settings");
      })) {
    return std::nullopt;
  }
  const std::u16string count = ports.profiles.GetString(u"Settings", u"Count", u"", kValueBuffer, path);
  if (!text::HoldsNumber(count)) return std::nullopt;
  return CountOf(count);
}

int Load(platform::Ports& ports, std::vector<CSQLConnectSetting>& list, bool widen) {
  const std::u16string path = GetConnectSettingPath(ports.system);
  platform::ProfileFiles& profiles = ports.profiles;
  const std::int32_t count =
      CountOf(profiles.GetString(u"Settings", u"Count", u"0", kValueBuffer, path));
  std::vector<CSQLConnectSetting> collected;
  for (std::int64_t i : SectionsToRead(profiles, path, count)) {
    const std::u16string section = SectionName(i);
    CSQLConnectSetting setting;
    if (setting.SetServer(profiles.GetString(section, u"SQLServer", u"", kValueBuffer, path)) != 0) {
      continue;
    }
    (void)setting.SetInstance(profiles.GetString(section, u"SQLInstance", u"", kValueBuffer, path));
    (void)setting.SetDriver(profiles.GetString(section, u"Driver", u"", kValueBuffer, path));
    (void)setting.SetProtocol(profiles.GetString(section, u"Protocol", u"", kValueBuffer, path));
    if (widen && setting.IsLocalServer()) {
      for (const std::u16string& name : LocalServerNames()) {
        CSQLConnectSetting copy = setting;
        (void)copy.SetServer(name);
        collected.push_back(std::move(copy));
      }
    } else {
      collected.push_back(std::move(setting));
    }
  }
  list = std::move(collected);
  return 0;
}

// The code of a key that could not be written.
int WriteFailureCode(std::u16string_view key) {
  constexpr std::u16string_view kKeys[] = {u"SQLServer", u"SQLInstance", u"Driver", u"Protocol"};
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    if (key == kKeys[i]) return -3111 - 10 * static_cast<int>(i);
  }
  return -3101;
}

// Keeps the file as it was before this process first changes it; a copy that cannot be
// kept is logged and said in the run's result.
void BackUpOnce(platform::Ports& ports, const std::u16string& path) {
  app::CBrevarkApp& app = app::CBrevarkApp::Get();
  if (app.settings_backed_up) return;
  app.settings_backed_up = true;
  if (!ports.files.Exists(path)) return;  // nothing was there to keep
  const std::optional<std::u16string> private_folder = PrivateBackupFolder(ports);
  const std::u16string folder = private_folder.value_or(GetSettingsBackupFolder(ports.system));
  const std::u16string stamp = BackupStamp(ports.system);
  bool copied = false;
  for (int n = 1; private_folder && n < 100 && !copied; ++n) {
    const std::u16string name = n == 1 ? text::Format(u"%s\\Setting-%s.ini", {folder, stamp})
                                       : text::Format(u"%s\\Setting-%s-%d.ini", {folder, stamp, n});
    copied = ports.files.CopyNewFile(path, name);
  }
  if (!copied) {
    app.undo_record_lost = true;
    app.m_log.WriteLine(text::Format(u"\t接続設定のコピー 失敗[%s]", {folder}));
  }
}

}  // namespace

std::u16string GetConnectSettingPath(platform::SystemFacts& system) {
  return text::Format(u"%s\\TARNIK\\Linkwright\\Setting.ini", {AppDataFolder(system)});
}

std::u16string GetSettingsBackupFolder(platform::SystemFacts& system) {
  return text::Format(u"%s\\TARNIK\\Brevark\\Backup", {AppDataFolder(system)});
}

int LoadConnectSettings(platform::Ports& ports, std::vector<CSQLConnectSetting>& list) {
  return Load(ports, list, true);
}

int LoadConnectSettingsRaw(platform::Ports& ports, std::vector<CSQLConnectSetting>& list) {
  return Load(ports, list, false);
}

int SaveConnectSetting(platform::Ports& ports, const CSQLConnectSetting& setting) {
  const std::u16string path = GetConnectSettingPath(ports.system);
  const std::u16string folder(WithoutTrailingBackslashes(path.substr(0, path.rfind(u'\\'))));
  if (const int r = log::CreateFolderTree(ports.files, folder); r < 0) return r - 1000;
  if (const int r = log::GrantEveryoneAccess(ports.files, folder, nullptr); r < 0) return r - 2000;

  const std::optional<std::int32_t> count = CountToUpdate(ports, path);
  if (!count) return kNotASettingsFile;
  platform::ProfileFiles& profiles = ports.profiles;
  std::vector<platform::ProfileEntry> entries;
  RecordedChange change;
  bool found = false;
  for (std::int64_t i : SectionsToRead(profiles, path, *count)) {
    const std::u16string section = SectionName(i);
    CSQLConnectSetting stored;
    if (stored.SetServer(profiles.GetString(section, u"SQLServer", u"", kValueBuffer, path)) != 0) {
      continue;
    }
    (void)stored.SetInstance(profiles.GetString(section, u"SQLInstance", u"", kValueBuffer, path));
    if (!IsSameSetting(stored, setting)) continue;
    if (const std::u16string driver = profiles.GetString(section, u"Driver", u"", kValueBuffer, path);
        driver != setting.driver()) {
      if (entries.empty()) change = {std::u16string(kChangeOfSetting), stored.server(), stored.instance(), driver, {}, false};
      entries.push_back({section, u"Driver", setting.driver()});
    }
    found = true;
  }
  if (!found) {
    const std::int64_t j = std::max<std::int32_t>(*count, 0);
    const std::u16string section = SectionName(j);
    entries.push_back({u"Settings", u"Count", text::Format(u"%d", {j + 1})});
    entries.push_back({section, u"SQLServer", setting.IsLocalServer() ? LocalServerNames()[0] : setting.server()});
    entries.push_back({section, u"SQLInstance", setting.instance()});
    entries.push_back({section, u"Driver", setting.driver()});
    entries.push_back({section, u"Protocol", setting.protocol()});
    change = {std::u16string(kChangeOfSetting), entries[1].value, setting.instance(), u"", {}, true};
  }
  if (entries.empty()) return 0;
  BackUpOnce(ports, path);
  change.after = setting.driver();
  (void)RecordChange(ports, change);
  const platform::ProfileWriteResult result = profiles.WriteStrings(path, entries);
  if (result.written) {
    app::CBrevarkApp::Get().pc_changed = true;
    return 0;
  }
  return WriteFailureCode(result.failed_entry < entries.size() ? entries[result.failed_entry].key
                                                              : std::u16string_view(u"Count"));
}

}  // namespace brevark::settings
