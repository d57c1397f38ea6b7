#include "core/settings/settings_file.h"

#include <algorithm>
#include <limits>
#include <set>

#include "core/common/folders.h"
#include "core/log/log_file.h"
#include "core/settings/change_record.h"
#include "text/format.h"
#include "text/letters.h"
#include "text/number.h"

namespace brevark::settings {
namespace {

constexpr std::size_t kValueBuffer = 260;
using common::WithoutTrailingBackslashes;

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
std::vector<std::int64_t> SectionsToRead(const std::vector<std::u16string>& names,
                                         std::int32_t count) {
  std::vector<std::int64_t> indices;
  if (count < 1) return indices;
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

// A value as the loaders read it: cut to the room they read into.
std::u16string ValueOf(const platform::ProfileView& file, std::u16string_view section,
                       std::u16string_view key) {
  std::u16string value = file.Value(section, key);
  if (value.size() >= kValueBuffer) value.resize(kValueBuffer - 1);
  return value;
}

// What a save writes into the file as the view shows it, and the changes it records.
struct SavePlan {
  int refusal = 0;  // kNotASettingsFile: the file must not be written
  std::vector<platform::ProfileEntry> entries;
  std::vector<RecordedChange> changes;
};

// The plan for one setting's driver. A file that is there must have [Settings] with a Count
// that is a number, or it is another file than this reader understands (an empty one may
// be another program's rewrite under way). Every section of the same setting gets the driver (a
// local one is named "(local)"); without one, the setting goes after the last section counted.
SavePlan PlanSave(const platform::ProfileView& file, const CSQLConnectSetting& setting,
                  const std::vector<std::u16string>& local_names) {
  SavePlan plan;
  const std::vector<std::u16string> names = file.SectionNames();
  std::int32_t count = 0;
  if (file.exists()) {
    const std::u16string count_text = ValueOf(file, u"Settings", u"Count");
    if (std::none_of(names.begin(), names.end(),
                     [](const std::u16string& name) {
                       return text::EqualsNoCase(text::Trim(name), u"Settings");
                     }) ||
        !text::HoldsNumber(count_text)) {
      plan.refusal = kNotASettingsFile;
      return plan;
    }
    count = CountOf(count_text);
  }
  const std::u16string& local_name = local_names[0];
  bool found = false;
  for (std::int64_t i : SectionsToRead(names, count)) {
    const std::u16string section = SectionName(i);
    CSQLConnectSetting stored;
    if (stored.SetServer(ValueOf(file, section, u"SQLServer")) != 0) continue;
    (void)stored.SetInstance(ValueOf(file, section, u"SQLInstance"));
    if (!IsSameSetting(stored, setting, local_names)) continue;
    found = true;
    const std::u16string driver(text::Trim(ValueOf(file, section, u"Driver")));
    const bool renamed =
        stored.IsLocalServer(local_names) && !text::EqualsNoCase(stored.server(), local_name);
    if (driver == setting.driver() && !renamed) continue;
    plan.entries.push_back({section, u"Driver", setting.driver()});
    if (renamed) plan.entries.push_back({section, u"SQLServer", local_name});
    plan.changes.push_back({std::u16string(kChangeOfSetting), stored.server(), stored.instance(),
                            driver, setting.driver(), false, section, renamed ? local_name : u""});
  }
  if (found) return plan;
  const std::int64_t j = std::max<std::int32_t>(count, 0);
  const std::u16string section = SectionName(j);
  const std::u16string server = setting.IsLocalServer(local_names) ? local_name : setting.server();
  plan.entries = {{u"Settings", u"Count", text::Format(u"%d", {j + 1})},
                  {section, u"SQLServer", server},
                  {section, u"SQLInstance", setting.instance()},
                  {section, u"Driver", setting.driver()},
                  {section, u"Protocol", setting.protocol()}};
  plan.changes = {{std::u16string(kChangeOfSetting), server, setting.instance(), u"",
                   setting.driver(), true, section, u""}};
  return plan;
}

// Widened to local_names where they are given.
int Load(platform::Ports& ports, const std::vector<std::u16string>* local_names,
         std::vector<CSQLConnectSetting>& list) {
  // The file as it is at this moment, read once for all its values.
  const std::unique_ptr<platform::ProfileView> file =
      ports.profiles.Snapshot(GetConnectSettingPath(ports.system), kValueBuffer);
  const std::int32_t count = CountOf(file->Value(u"Settings", u"Count"));
  std::vector<CSQLConnectSetting> collected;
  for (std::int64_t i : SectionsToRead(file->SectionNames(), count)) {
    const std::u16string section = SectionName(i);
    CSQLConnectSetting setting;
    if (setting.SetServer(file->Value(section, u"SQLServer")) != 0) continue;
    (void)setting.SetInstance(file->Value(section, u"SQLInstance"));
    (void)setting.SetDriver(file->Value(section, u"Driver"));
    (void)setting.SetProtocol(file->Value(section, u"Protocol"));
    if (local_names != nullptr && setting.IsLocalServer(*local_names)) {
      for (const std::u16string& name : *local_names) {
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
void BackUpOnce(RunContext& run, const std::u16string& path) {
  platform::Ports& ports = run.ports;
  if (run.record.settings_backed_up) return;
  run.record.settings_backed_up = true;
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
    run.record.undo_record_lost = true;
    run.log.WriteLine(text::Format(u"\t接続設定のコピー 失敗[%s]", {folder}));
  }
}

}  // namespace

std::u16string GetConnectSettingPath(platform::SystemFacts& system) {
  return text::Format(u"%s\\TARNIK\\Linkwright\\Setting.ini", {log::CommonAppDataFolder(system)});
}

std::u16string GetSettingsBackupFolder(platform::SystemFacts& system) {
  return text::Format(u"%s\\TARNIK\\BrevarkBackup", {log::CommonAppDataFolder(system)});
}

int LoadConnectSettings(platform::Ports& ports, const std::vector<std::u16string>& local_names,
                        std::vector<CSQLConnectSetting>& list) {
  return Load(ports, &local_names, list);
}

int LoadConnectSettingsRaw(platform::Ports& ports, std::vector<CSQLConnectSetting>& list) {
  return Load(ports, nullptr, list);
}

int SaveConnectSetting(RunContext& run, const CSQLConnectSetting& setting) {
  platform::Ports& ports = run.ports;
  const std::u16string path = GetConnectSettingPath(ports.system);
  const std::u16string folder(WithoutTrailingBackslashes(path.substr(0, path.rfind(u'\\'))));
  if (const int r = common::CreateFolderTree(ports.files, folder); r < 0) return r - 1000;
  if (const int r = common::GrantEveryoneAccess(ports.files, folder, nullptr); r < 0)
    return r - 2000;

  // Planned on the very text the replacement writes over, and again whenever another
  // program changed the file first; the copy and the record are made before the write.
  std::optional<SavePlan> plan;
  std::optional<std::size_t> recorded_at;
  std::vector<RecordedChange> recorded;
  const platform::ProfileWriteResult result =
      ports.profiles.UpdateStrings(path, [&](const platform::ProfileView& file) {
        plan = PlanSave(file, setting, run.local_server_names());
        if (plan->refusal != 0 || plan->entries.empty())
          return std::vector<platform::ProfileEntry>();
        BackUpOnce(run, path);
        if (plan->changes != recorded &&
            RecordChanges(run, plan->changes, false, recorded_at) == 0) {
          recorded = plan->changes;
        }
        return plan->entries;
      });
  if (result.written) {
    if (plan->refusal != 0) return plan->refusal;
    if (!plan->entries.empty()) run.record.pc_changed = true;
    return 0;
  }
  if (!plan) {
    // Not held or not read: the code of the first write the plan would have made, where the
    // file reads at all.
    plan = PlanSave(
        platform::ProfileReadView(
            ports.profiles, path,
            ports.files.GetAttributes(path) != platform::kInvalidFileAttributes, kValueBuffer),
        setting, run.local_server_names());
    if (plan->refusal != 0) return plan->refusal;
  }
  return WriteFailureCode(result.failed_entry < plan->entries.size()
                              ? plan->entries[result.failed_entry].key
                              : std::u16string_view(u"Count"));
}

}  // namespace brevark::settings
