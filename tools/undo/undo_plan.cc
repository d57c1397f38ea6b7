#include "tools/undo/undo_plan.h"

#include <algorithm>
#include <set>

#include "core/app/brevark_app.h"
#include "core/log/log_file.h"
#include "core/odbcenv/snac_repair.h"
#include "core/settings/settings_file.h"
#include "core/text/codepage.h"
#include "core/text/format.h"
#include "core/text/letters.h"
#include "core/text/number.h"
#include "platform/last_error.h"

namespace brevark::tools {
namespace {

constexpr std::size_t kValueBuffer = 260;
constexpr std::array<std::u16string_view, 4> kKeys = {u"SQLServer", u"SQLInstance", u"Driver",
                                                      u"Protocol"};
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

std::vector<std::u16string_view> SplitAt(std::u16string_view text, std::u16string_view separator) {
  std::vector<std::u16string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::u16string_view::npos ? at : at - from));
    if (at == std::u16string_view::npos) return parts;
    from = at + separator.size();
  }
}

// What the runs logged they wrote: the four fields of every "接続設定更新[...]" line (the
// computer's own server logged as "(local)", whichever of its names the file has).
std::set<SettingFields> WrittenByBrevark(std::u16string_view log) {
  std::set<SettingFields> written;
  for (const std::u16string_view line : SplitAt(log, u"\r\n")) {
    if (!line.starts_with(kWrittenPrefix) || !line.ends_with(u"]")) continue;
    const auto fields = SplitAt(line.substr(kWrittenPrefix.size(), line.size() - kWrittenPrefix.size() - 1), u"\t");
    if (fields.size() == 4) {
      written.insert({std::u16string(fields[0]), std::u16string(fields[1]), std::u16string(fields[2]),
                      std::u16string(fields[3])});
    }
  }
  return written;
}

// The InstalledVersion values of every "レジストリ設定[...]" line: what runs (and undos) set.
std::set<std::u16string> SnacVersionsSetByBrevark(std::u16string_view log) {
  constexpr std::u16string_view kCommand = u"/v InstalledVersion /t REG_SZ /d \"";
  std::set<std::u16string> versions;
  for (const std::u16string_view line : SplitAt(log, u"\r\n")) {
    if (!line.starts_with(u"\tレジストリ設定[")) continue;
    const std::size_t at = line.find(kCommand);
    if (at == std::u16string_view::npos) continue;
    const std::u16string_view value = line.substr(at + kCommand.size());
    versions.insert(std::u16string(value.substr(0, value.find(u'"'))));
  }
  return versions;
}

// The oldest copy: Setting-<stamp>.ini, and Setting-<stamp>-<n>.ini for more in one second.
std::optional<std::u16string> OldestCopy(ReportHost& host, const std::u16string& folder) {
  std::optional<std::pair<std::u16string, std::int32_t>> oldest;  // stamp, n
  std::u16string oldest_name;
  for (const std::u16string& name : host.FolderNames(folder)) {
    if (!name.starts_with(u"Setting-") || !name.ends_with(u".ini")) continue;
    const std::u16string_view stamp_and_n = std::u16string_view(name).substr(8, name.size() - 12);
    const std::pair<std::u16string, std::int32_t> key{
        std::u16string(stamp_and_n.substr(0, 15)),
        stamp_and_n.size() > 16 ? text::ToLong(stamp_and_n.substr(16)) : 1};
    if (!oldest || key < *oldest) {
      oldest = key;
      oldest_name = name;
    }
  }
  if (!oldest) return std::nullopt;
  return folder + u"\\" + oldest_name;
}

// The copy's settings by section, below its Count; nothing when a counted section is not
// there at all (a copy cut short, which must not pass for the file before Brevark).
std::optional<std::vector<SettingFields>> CopySettings(platform::ProfileFiles& profiles, std::u16string_view copy,
                                                      int count) {
  const std::vector<std::u16string> names = profiles.SectionNames(copy);
  std::vector<SettingFields> settings;
  for (int i = 0; i < count; ++i) {
    if (std::none_of(names.begin(), names.end(), [&](const std::u16string& name) {
          return text::EqualsNoCase(text::Trim(name), SectionName(i));
        })) {
      return std::nullopt;
    }
    settings.push_back(FieldsOf(profiles, copy, i));
  }
  return settings;
}

bool SameSetting(const SettingFields& a, const SettingFields& b) {
  return settings::IsSameSetting(settings::CSQLConnectSetting(a[0], a[1]), settings::CSQLConnectSetting(b[0], b[1]));
}

std::u16string Joined(const SettingFields& fields) {
  return text::Format(u"%s\t%s\t%s\t%s", {fields[0], fields[1], fields[2], fields[3]});
}

}  // namespace

std::optional<UndoPlan> MakeUndoPlan(ReportHost& host, platform::Ports& ports, std::string* error) {
  UndoPlan plan;
  // What the runs did, as their log says (an unreadable log: nothing).
  const std::u16string log = text::FromCp932(host.ReadWholeFile(log::LogFilePath(ports.system)).value_or(""));
  plan.snac = odbcenv::ReadSnacVersions(ports.registry);
  plan.snac_written_by_brevark = SnacVersionsSetByBrevark(log).contains(plan.snac.installed);

  const std::u16string folder = settings::GetSettingsBackupFolder(ports.system);
  const std::u16string path = settings::GetConnectSettingPath(ports.system);
  plan.copy = OldestCopy(host, folder);
  const auto count = CountOf(ports.profiles, path);
  if (!plan.copy) {
    plan.no_copy_reason = "no copy of Setting.ini in " + text::ToUtf8(folder);
    return plan;
  }
  const auto copy_count = CountOf(ports.profiles, *plan.copy);
  if (!copy_count) {
    *error = "the copy " + text::ToUtf8(*plan.copy) + " does not parse (no [Settings] Count)";
    return std::nullopt;
  }
  if (!count) {
    plan.no_copy_reason = "Setting.ini is missing or does not parse";
    plan.copy.reset();
    return plan;
  }
  const auto earlier_settings = CopySettings(ports.profiles, *plan.copy, *copy_count);
  if (!earlier_settings) {
    *error = "the copy " + text::ToUtf8(*plan.copy) + " is cut short (a section its Count names is missing)";
    return std::nullopt;
  }
  const std::set<SettingFields> written = WrittenByBrevark(log);
  // A setting is found in the copy by what it is (server and instance), wherever Linkwright
  // has moved its section since; only its driver and protocol can go back.
  for (int i = 0; i < *count; ++i) {
    SettingChange change;
    change.section = i;
    change.now = FieldsOf(ports.profiles, path, i);
    if (change.now[0].empty()) continue;  // no setting: nothing to put back
    const auto found = std::find_if(earlier_settings->begin(), earlier_settings->end(),
                                    [&](const SettingFields& earlier) { return SameSetting(earlier, change.now); });
    if (found != earlier_settings->end()) {
      change.earlier = SettingFields{change.now[0], change.now[1], (*found)[2], (*found)[3]};
    }
    if (change.earlier && *change.earlier == change.now) continue;
    change.written_by_brevark = std::any_of(written.begin(), written.end(), [&](const SettingFields& logged) {
      return logged[2] == change.now[2] && logged[3] == change.now[3] && SameSetting(logged, change.now);
    });
    plan.settings.push_back(std::move(change));
  }
  return plan;
}

bool PutsBackSnacVersion(const UndoPlan& plan) {
  return plan.snac_written_by_brevark && !plan.snac.saved.empty() && plan.snac.saved != plan.snac.installed;
}

bool LeavesSnacVersion(const UndoPlan& plan) {
  if (plan.snac.installed == plan.snac.saved) return false;
  return plan.snac_written_by_brevark ? plan.snac.saved.empty() : !plan.snac.saved.empty();
}

bool HasWork(const UndoPlan& plan) {
  return PutsBackSnacVersion(plan) || std::any_of(plan.settings.begin(), plan.settings.end(), [](const auto& c) {
           return c.written_by_brevark && c.earlier;
         });
}

void WriteUndoPlan(const UndoPlan& plan, std::ostream& out) {
  if (plan.copy) {
    out << "copy kept before the first change: " << text::ToUtf8(*plan.copy) << '\n';
  } else {
    out << plan.no_copy_reason << ": Setting.ini is left as it is\n";
  }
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
  if (PutsBackSnacVersion(plan)) {
    out << "InstalledVersion: " << text::ToUtf8(plan.snac.installed) << " -> "
        << text::ToUtf8(plan.snac.saved) << '\n';
  } else if (LeavesSnacVersion(plan)) {
    out << "InstalledVersion: " << text::ToUtf8(plan.snac.installed)
        << (plan.snac_written_by_brevark
                ? "  (set by Brevark, but the value before it, _InstalledVersion, is gone: left as it is)\n"
                : "  (changed by someone else since Brevark set it: left as it is)\n");
  }
  if (!HasWork(plan)) out << "nothing to put back\n";
}

int CarryOutUndo(const UndoPlan& plan, platform::Ports& ports, app::MainWindow& window,
                 std::ostream& out) {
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
    // Only what differs, so that every other line stays as it is.
    std::vector<platform::ProfileEntry> entries;
    for (std::size_t k = 2; k < kKeys.size(); ++k) {
      if ((*c.earlier)[k] != c.now[k]) entries.push_back({SectionName(c.section), std::u16string(kKeys[k]), (*c.earlier)[k]});
    }
    const platform::ProfileWriteResult written = ports.profiles.WriteStrings(path, entries);
    if (written.written) {
      log.WriteLine(u"\t接続設定復元 成功");
      out << "put back: Setting_" << c.section << ": " << text::ToUtf8(Joined(*c.earlier)) << '\n';
    } else {
      log.WriteLine(u"\t接続設定復元 失敗");
      out << "FAILED to put back Setting_" << c.section << " (Setting.ini could not be written, error "
          << platform::LastError() << ")\n";
      result = 1;
    }
  }
  if (PutsBackSnacVersion(plan)) {
    if (odbcenv::RunElevatedRegistryCommand(u"/c " + odbcenv::SetInstalledVersionCommand(plan.snac.saved),
                                            window) == 0) {
      out << "put back: InstalledVersion " << text::ToUtf8(plan.snac.saved) << '\n';
    } else {
      out << "FAILED to put back InstalledVersion (the elevated registry command did not succeed)\n";
      result = 1;
    }
  }
  if (LeavesSnacVersion(plan)) {
    log.WriteLine(text::Format(u"\tレジストリ設定 対象外[%s]", {plan.snac.installed}));
    result = 1;
  }
  return result;
}

}  // namespace brevark::tools
