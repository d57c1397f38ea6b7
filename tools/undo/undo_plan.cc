#include "tools/undo/undo_plan.h"

#include <algorithm>

#include "core/app/brevark_app.h"
#include "core/log/log_file.h"
#include "core/odbcenv/snac_repair.h"
#include "core/settings/change_record.h"
#include "core/settings/settings_file.h"
#include "text/codepage.h"
#include "text/format.h"
#include "text/letters.h"
#include "text/number.h"
#include "platform/last_error.h"

namespace brevark::tools {
namespace {

constexpr std::size_t kValueBuffer = 260;
constexpr std::array<std::u16string_view, 4> kKeys = {u"SQLServer", u"SQLInstance", u"Driver",
                                                      u"Protocol"};

std::u16string SectionName(int i) { return text::Format(u"Setting_%d", {i}); }

// A count of the file: nothing when it is missing or not a number.
std::optional<int> CountOf(platform::ProfileFiles& profiles, std::u16string_view path, std::u16string_view section) {
  const std::u16string count = profiles.GetString(section, u"Count", u"", kValueBuffer, path);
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

bool HasSection(const std::vector<std::u16string>& names, std::u16string_view section) {
  return std::any_of(names.begin(), names.end(), [&](const std::u16string& name) {
    return text::EqualsNoCase(text::Trim(name), section);
  });
}

struct Record {
  bool by_undo = false;
  std::vector<settings::RecordedChange> changes;
};

// One record, whole: every change its Count names, each of a known kind.
std::optional<Record> ReadRecord(platform::ProfileFiles& profiles, std::u16string_view path, std::string* error) {
  const auto fail = [&](std::string_view why) {
    *error = "the record " + text::ToUtf8(path) + " " + std::string(why);
    return std::nullopt;
  };
  const std::optional<int> count = CountOf(profiles, path, u"Record");
  if (!count) return fail("does not parse (no [Record] Count)");
  const std::vector<std::u16string> names = profiles.SectionNames(path);
  Record record;
  record.by_undo = profiles.GetString(u"Record", u"Undo", u"0", kValueBuffer, path) == u"1";
  for (int i = 0; i < *count; ++i) {
    const std::u16string section = text::Format(u"Change_%d", {i});
    if (!HasSection(names, section)) return fail("is cut short (a change its Count names is missing)");
    const auto value = [&](std::u16string_view key) { return profiles.GetString(section, key, u"", kValueBuffer, path); };
    settings::RecordedChange change{value(u"Kind"), value(u"SQLServer"), value(u"SQLInstance"),
                                    value(u"Before"), value(u"After"), value(u"Added") == u"1"};
    if (change.kind != settings::kChangeOfSetting && change.kind != settings::kChangeOfInstalledVersion) {
      return fail("does not parse (a change of an unknown kind)");
    }
    record.changes.push_back(std::move(change));
  }
  return record;
}

// The records of the folder, oldest first: Run-<stamp>.ini, and Run-<stamp>-<n>.ini for
// more in one second.
std::vector<std::u16string> RecordNames(ReportHost& host, const std::u16string& folder) {
  std::vector<std::pair<std::pair<std::u16string, std::int32_t>, std::u16string>> found;
  for (const std::u16string& name : host.FolderNames(folder)) {
    if (!name.starts_with(u"Run-") || !name.ends_with(u".ini") || name.size() < 23) continue;
    const std::u16string_view stamp_and_n = std::u16string_view(name).substr(4, name.size() - 8);
    found.push_back({{std::u16string(stamp_and_n.substr(0, 15)),
                      stamp_and_n.size() > 16 ? text::ToLong(stamp_and_n.substr(16)) : 1},
                     name});
  }
  std::sort(found.begin(), found.end());
  std::vector<std::u16string> names;
  for (const auto& entry : found) names.push_back(folder + u"\\" + entry.second);
  return names;
}

bool SameSetting(std::u16string_view server_a, std::u16string_view instance_a, std::u16string_view server_b,
                 std::u16string_view instance_b) {
  return settings::IsSameSetting(settings::CSQLConnectSetting(server_a, instance_a),
                                 settings::CSQLConnectSetting(server_b, instance_b));
}

// What the runs did to each setting and to InstalledVersion since an undo last put it back.
struct Histories {
  std::vector<RecordedHistory> settings;
  std::optional<RecordedHistory> snac;
};

Histories HistoriesOf(const std::vector<Record>& records) {
  Histories histories;
  for (const Record& record : records) {
    for (const settings::RecordedChange& change : record.changes) {
      const bool of_setting = change.kind == settings::kChangeOfSetting;
      auto in_settings = std::find_if(histories.settings.begin(), histories.settings.end(), [&](const auto& h) {
        return SameSetting(h.server, h.instance, change.server, change.instance);
      });
      if (record.by_undo) {
        if (!of_setting) histories.snac.reset();
        else if (in_settings != histories.settings.end()) histories.settings.erase(in_settings);
        continue;
      }
      RecordedHistory* history = of_setting ? (in_settings == histories.settings.end() ? nullptr : &*in_settings)
                                            : (histories.snac ? &*histories.snac : nullptr);
      if (history != nullptr) {
        history->last_after = change.after;
        continue;
      }
      const RecordedHistory first{change.server, change.instance, change.before, change.after, change.added};
      if (of_setting) histories.settings.push_back(first);
      else histories.snac = first;
    }
  }
  return histories;
}

// The step for a value a run changed, or nothing when it holds what it held before.
std::optional<UndoStep> StepFor(const RecordedHistory& history, std::u16string_view now) {
  if (now == history.last_after && now != history.first_before) {
    return history.added || history.first_before.empty() ? UndoStep::kAdded : UndoStep::kPutBack;
  }
  if (now == history.first_before) return std::nullopt;
  return UndoStep::kChangedSince;
}

std::u16string Joined(const SettingFields& fields) {
  return text::Format(u"%s\t%s\t%s\t%s", {fields[0], fields[1], fields[2], fields[3]});
}

SettingFields Earlier(const SettingChange& change) {
  return {change.now[0], change.now[1], change.earlier_driver, change.now[3]};
}

}  // namespace

std::optional<UndoPlan> MakeUndoPlan(ReportHost& host, platform::Ports& ports, std::string* error) {
  UndoPlan plan;
  plan.snac_now = odbcenv::ReadSnacVersions(ports.registry).installed;
  const std::u16string folder = settings::GetSettingsBackupFolder(ports.system);
  if (ports.files.GetAttributes(folder) == platform::kInvalidFileAttributes) {
    plan.no_record_reason = "no record of Brevark's changes in " + text::ToUtf8(folder);
    return plan;
  }
  // Only records that no one else could have written or changed are taken.
  if (!ports.files.IsPrivate(folder)) {
    *error = "the Backup folder " + text::ToUtf8(folder) +
             " is not this user's alone (another user owns it or may write in it), so its records are not taken";
    return std::nullopt;
  }
  std::vector<Record> records;
  for (const std::u16string& name : RecordNames(host, folder)) {
    if (!ports.files.IsPrivate(name)) {
      plan.skipped.push_back(name);
      continue;
    }
    std::optional<Record> record = ReadRecord(ports.profiles, name, error);
    if (!record) return std::nullopt;
    records.push_back(std::move(*record));
    plan.records.push_back(name);
  }
  if (plan.records.empty()) plan.no_record_reason = "no record of Brevark's changes in " + text::ToUtf8(folder);
  const Histories histories = HistoriesOf(records);

  // A setting is found by what it is (server and instance), wherever Linkwright has moved
  // its section since; only its driver goes back, as only the driver was changed.
  const std::u16string path = settings::GetConnectSettingPath(ports.system);
  const int count = CountOf(ports.profiles, path, u"Settings").value_or(0);
  for (int i = 0; i < count; ++i) {
    SettingChange change;
    change.section = i;
    change.now = FieldsOf(ports.profiles, path, i);
    if (change.now[0].empty()) continue;  // no setting: nothing to put back
    const auto history = std::find_if(histories.settings.begin(), histories.settings.end(), [&](const auto& h) {
      return SameSetting(h.server, h.instance, change.now[0], change.now[1]);
    });
    if (history == histories.settings.end()) continue;  // never written by Brevark
    const std::optional<UndoStep> step = StepFor(*history, change.now[2]);
    if (!step) continue;
    change.step = *step;
    change.earlier_driver = history->first_before;
    plan.settings.push_back(std::move(change));
  }
  if (histories.snac) {
    if (const std::optional<UndoStep> step = StepFor(*histories.snac, plan.snac_now)) {
      plan.snac_step = *step;
      plan.snac_earlier = histories.snac->first_before;
    }
  }
  return plan;
}

bool HasWork(const UndoPlan& plan) {
  return (plan.snac_earlier && plan.snac_step == UndoStep::kPutBack) ||
         std::any_of(plan.settings.begin(), plan.settings.end(),
                     [](const SettingChange& c) { return c.step == UndoStep::kPutBack; });
}

void WriteUndoPlan(const UndoPlan& plan, std::ostream& out) {
  for (const std::u16string& record : plan.records) out << "record of the changes: " << text::ToUtf8(record) << '\n';
  for (const std::u16string& file : plan.skipped) {
    out << "not taken (another user may have written it): " << text::ToUtf8(file) << '\n';
  }
  if (!plan.no_record_reason.empty()) out << plan.no_record_reason << '\n';
  for (const SettingChange& c : plan.settings) {
    out << "Setting_" << c.section << ": " << text::ToUtf8(Joined(c.now));
    switch (c.step) {
      case UndoStep::kPutBack: out << "  -> " << text::ToUtf8(Joined(Earlier(c))) << '\n'; break;
      case UndoStep::kAdded: out << "  (added by Brevark: left as it is)\n"; break;
      case UndoStep::kChangedSince: out << "  (changed by someone else since Brevark wrote it: left as it is)\n"; break;
    }
  }
  if (plan.snac_earlier) {
    out << "InstalledVersion: " << text::ToUtf8(plan.snac_now);
    switch (plan.snac_step) {
      case UndoStep::kPutBack: out << " -> " << text::ToUtf8(*plan.snac_earlier) << '\n'; break;
      case UndoStep::kAdded: out << "  (set by Brevark where there was no value: left as it is)\n"; break;
      case UndoStep::kChangedSince: out << "  (changed by someone else since Brevark set it: left as it is)\n"; break;
    }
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
    if (c.step != UndoStep::kPutBack) {
      log.WriteLine(text::Format(u"\t接続設定復元 対象外[%s][%s]", {SectionName(c.section), Joined(c.now)}));
      result = 1;
      continue;
    }
    log.WriteLine(text::Format(u"\t接続設定復元[%s]", {Joined(Earlier(c))}));
    const platform::ProfileEntry entry{SectionName(c.section), u"Driver", c.earlier_driver};
    if (ports.profiles.WriteStrings(path, {&entry, 1}).written) {
      // Recorded once made (a run records first): an undo that did not happen must not
      // hide the run's change from the next undo.
      (void)settings::RecordChange(
          ports, {std::u16string(settings::kChangeOfSetting), c.now[0], c.now[1], c.now[2], c.earlier_driver}, true);
      log.WriteLine(u"\t接続設定復元 成功");
      out << "put back: Setting_" << c.section << ": " << text::ToUtf8(Joined(Earlier(c))) << '\n';
    } else {
      log.WriteLine(u"\t接続設定復元 失敗");
      out << "FAILED to put back Setting_" << c.section << " (Setting.ini could not be written, error "
          << platform::LastError() << ")\n";
      result = 1;
    }
  }
  if (!plan.snac_earlier) return result;
  if (plan.snac_step != UndoStep::kPutBack) {
    log.WriteLine(text::Format(u"\tレジストリ設定 対象外[%s]", {plan.snac_now}));
    return 1;
  }
  if (odbcenv::RunElevatedRegistryCommand(u"/c " + odbcenv::SetInstalledVersionCommand(*plan.snac_earlier),
                                          window) == 0) {
    (void)settings::RecordChange(
        ports, {std::u16string(settings::kChangeOfInstalledVersion), u"", u"", plan.snac_now, *plan.snac_earlier}, true);
    out << "put back: InstalledVersion " << text::ToUtf8(*plan.snac_earlier) << '\n';
  } else {
    out << "FAILED to put back InstalledVersion (the elevated registry command did not succeed)\n";
    result = 1;
  }
  return result;
}

}  // namespace brevark::tools
