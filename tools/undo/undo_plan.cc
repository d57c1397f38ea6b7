#include "tools/undo/undo_plan.h"

#include <algorithm>
#include <set>

#include "core/app/brevark_app.h"
#include "core/odbcenv/shell_run.h"
#include "core/products/registry_values.h"
#include "core/settings/settings_file.h"
#include "core/text/codepage.h"
#include "core/text/format.h"
#include "core/text/number.h"

namespace brevark::tools {
namespace {

constexpr std::size_t kValueBuffer = 260;
constexpr std::array<std::u16string_view, 4> kKeys = {u"SQLServer", u"SQLInstance", u"Driver",
                                                      u"Protocol"};
constexpr std::u16string_view kSnacKey = u"SOFTWARE\\Microsoft\\SNAC";
constexpr std::u16string_view kWrittenPrefix = u"\t接続設定更新[";

std::u16string SectionName(int i) { return text::Format(u"Setting_%d", {i}); }

// Count of a settings file: nothing when it is missing or not a number.
std::optional<int> CountOf(platform::ProfileFiles& profiles, std::u16string_view path) {
  const std::u16string count = profiles.GetString(u"Settings", u"Count", u"", kValueBuffer, path);
  if (count.empty() || count.size() > 9 ||
      count.find_first_not_of(u"0123456789") != std::u16string::npos) {
    return std::nullopt;
  }
  return static_cast<int>(text::ToLong(count));
}

SettingFields FieldsOf(platform::ProfileFiles& profiles, std::u16string_view path, int section) {
  SettingFields fields;
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    fields[k] = profiles.GetString(SectionName(section), kKeys[k], u"", kValueBuffer, path);
  }
  return fields;
}

// What the runs logged they wrote: the four fields of every "接続設定更新[...]" line.
std::set<SettingFields> WrittenByBrevark(ReportHost& host, std::u16string_view log_path) {
  std::set<SettingFields> written;
  const std::optional<std::string> bytes = host.ReadWholeFile(log_path);
  if (!bytes) return written;
  const std::u16string log = text::FromCp932(*bytes);
  for (std::size_t at = log.find(kWrittenPrefix); at != std::u16string::npos;
       at = log.find(kWrittenPrefix, at + 1)) {
    const std::size_t start = at + kWrittenPrefix.size();
    const std::size_t end = log.find(u"]\r\n", start);
    if (end == std::u16string::npos) break;
    const std::u16string_view inside = std::u16string_view(log).substr(start, end - start);
    SettingFields fields;
    std::size_t field = 0, from = 0;
    for (; field < fields.size(); ++field) {
      const std::size_t tab = inside.find(u'\t', from);
      fields[field] = std::u16string(inside.substr(from, tab == std::u16string_view::npos ? tab : tab - from));
      if (tab == std::u16string_view::npos) break;
      from = tab + 1;
    }
    if (field == fields.size() - 1) written.insert(fields);
  }
  return written;
}

// The oldest copy: Setting-<stamp>.ini, Setting-<stamp>-<n>.ini for the same second.
std::optional<std::u16string> OldestCopy(ReportHost& host, const std::u16string& folder) {
  std::vector<std::pair<std::u16string, int>> copies;
  for (const std::u16string& name : host.FolderNames(folder)) {
    if (!name.starts_with(u"Setting-") || !name.ends_with(u".ini")) continue;
    std::u16string stamp = name.substr(8, name.size() - 12);
    int n = 1;
    if (stamp.size() > 15 && stamp[15] == u'-') {
      n = static_cast<int>(text::ToLong(stamp.substr(16)));
      stamp.resize(15);
    }
    copies.push_back({stamp + u"|" + name, n});
  }
  if (copies.empty()) return std::nullopt;
  const auto oldest = std::min_element(copies.begin(), copies.end(), [](const auto& a, const auto& b) {
    const auto stamp = [](const auto& c) { return c.first.substr(0, c.first.find(u'|')); };
    return stamp(a) != stamp(b) ? stamp(a) < stamp(b) : a.second < b.second;
  });
  return folder + u"\\" + oldest->first.substr(oldest->first.find(u'|') + 1);
}

std::u16string Joined(const SettingFields& fields) {
  return text::Format(u"%s\t%s\t%s\t%s", {fields[0], fields[1], fields[2], fields[3]});
}

}  // namespace

std::optional<UndoPlan> MakeUndoPlan(ReportHost& host, platform::Ports& ports, std::string* error) {
  const std::u16string folder = settings::GetSettingsBackupFolder(ports.system);
  const auto copy = OldestCopy(host, folder);
  if (!copy) {
    *error = "no copy of Setting.ini in " + text::ToUtf8(folder);
    return std::nullopt;
  }
  const auto copy_count = CountOf(ports.profiles, *copy);
  if (!copy_count) {
    *error = "the copy " + text::ToUtf8(*copy) + " does not parse (no [Settings] Count)";
    return std::nullopt;
  }
  const std::u16string path = settings::GetConnectSettingPath(ports.system);
  const auto count = CountOf(ports.profiles, path);
  if (!count) {
    *error = "Setting.ini is missing or does not parse";
    return std::nullopt;
  }
  UndoPlan plan;
  plan.copy = *copy;
  const std::set<SettingFields> written =
      WrittenByBrevark(host, app::CBrevarkApp::Get().m_log.path());
  for (int i = 0; i < *count; ++i) {
    SettingChange change;
    change.section = i;
    change.now = FieldsOf(ports.profiles, path, i);
    if (i < *copy_count) change.earlier = FieldsOf(ports.profiles, *copy, i);
    if (change.earlier && *change.earlier == change.now) continue;
    change.written_by_brevark = written.contains(change.now);
    plan.settings.push_back(std::move(change));
  }
  platform::RegistryKey key = 0;
  if (ports.registry.OpenKey(kSnacKey, &key) == 0) {
    plan.installed_version = products::ReadText(ports.registry, key, u"InstalledVersion", 260).value_or(u"");
    plan.saved_version = products::ReadText(ports.registry, key, u"_InstalledVersion", 260).value_or(u"");
    ports.registry.CloseKey(key);
  }
  return plan;
}

bool HasWork(const UndoPlan& plan) {
  const bool registry = !plan.saved_version.empty() && plan.saved_version != plan.installed_version;
  return registry || std::any_of(plan.settings.begin(), plan.settings.end(), [](const auto& c) {
           return c.written_by_brevark && c.earlier;
         });
}

void WriteUndoPlan(const UndoPlan& plan, std::ostream& out) {
  out << "copy kept before the first change: " << text::ToUtf8(plan.copy) << '\n';
  for (const SettingChange& c : plan.settings) {
    out << "Setting_" << c.section << ": " << text::ToUtf8(Joined(c.now));
    if (!c.earlier) {
      out << "  (not in the copy: added, left as it is)\n";
    } else if (c.written_by_brevark) {
      out << "  -> " << text::ToUtf8(Joined(*c.earlier)) << '\n';
    } else {
      out << "  (changed by someone else since Brevark wrote it: left as it is)\n";
    }
  }
  if (!plan.saved_version.empty() && plan.saved_version != plan.installed_version) {
    out << "InstalledVersion: " << text::ToUtf8(plan.installed_version) << " -> "
        << text::ToUtf8(plan.saved_version) << '\n';
  }
  if (!HasWork(plan)) out << "nothing to put back\n";
}

int CarryOutUndo(const UndoPlan& plan, platform::Ports& ports, app::MainWindow& window) {
  log::CLogFile& log = app::CBrevarkApp::Get().m_log;
  int result = 0;
  log.WriteLine(u"開始[元に戻す]");
  if (!HasWork(plan)) log.WriteLine(u"\t元に戻すものはありません。");
  const std::u16string path = settings::GetConnectSettingPath(ports.system);
  for (const SettingChange& c : plan.settings) {
    if (!c.earlier || !c.written_by_brevark) {
      log.WriteLine(text::Format(u"\t接続設定復元 対象外[%s][%s]", {SectionName(c.section), Joined(c.now)}));
      result = 1;
      continue;
    }
    log.WriteLine(text::Format(u"\t接続設定復元[%s]", {Joined(*c.earlier)}));
    std::vector<platform::ProfileEntry> entries;
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
      entries.push_back({SectionName(c.section), std::u16string(kKeys[k]), (*c.earlier)[k]});
    }
    const platform::ProfileWriteResult written = ports.profiles.WriteStrings(path, entries);
    if (written.written) {
      log.WriteLine(u"\t接続設定復元 成功");
    } else {
      log.WriteLine(u"\t接続設定復元 失敗");
      result = 1;
    }
  }
  if (!plan.saved_version.empty() && plan.saved_version != plan.installed_version) {
    const std::u16string parameters = text::Format(
        u"/c reg add HKLM\\SOFTWARE\\Microsoft\\SNAC /v InstalledVersion /t REG_SZ /d \"%s\" /f",
        {plan.saved_version});
    log.WriteLine(text::Format(u"\tレジストリ設定[%s]", {parameters}));
    if (odbcenv::ShellRun(ports.shell, window, u"runas", u"cmd.exe", parameters, true) == 1) {
      log.WriteLine(u"\tレジストリ設定 成功");
    } else {
      log.WriteLine(u"\tレジストリ設定 失敗");
      result = 1;
    }
  }
  return result;
}

}  // namespace brevark::tools
