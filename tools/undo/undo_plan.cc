/*
 * Folds the change records in the Backup folder into one history for each setting and one for
 * InstalledVersion, compares each with the present value, and carries out the resulting plan.
 * MakeUndoPlan reads and decides, WriteUndoPlan prints the decisions, and CarryOutUndo acts on
 * those marked kPutBack. A history pairs the value before the first run with the value after the
 * last one, so several runs are undone in one step. An undo's own records end the histories they
 * match, which keeps a later undo from repeating it. Sections are looked up by server and
 * instance, both when planning and again inside the write.
 */
#include "tools/undo/undo_plan.h"

#include <algorithm>
#include <tuple>

#include "core/app/brevark_app.h"
#include "core/log/log_file.h"
#include "core/odbcenv/snac_repair.h"
#include "core/settings/change_record.h"
#include "core/settings/settings_file.h"
#include "platform/last_error.h"
#include "text/codepage.h"
#include "text/format.h"
#include "text/letters.h"
#include "text/number.h"

namespace brevark::tools {
namespace {

constexpr std::size_t kValueBuffer = 260;
// The order is relied on by index: FieldsOf fills the fields in this order, so now[0] is the
// server, now[1] the instance, now[2] the driver and now[3] the protocol.
constexpr std::array<std::u16string_view, 4> kKeys = {u"SQLServer", u"SQLInstance", u"Driver",
                                                      u"Protocol"};

// Sections are numbered from 0, so a Count of 3 means Setting_0 to Setting_2.
std::u16string SectionName(int i) { return text::Format(u"Setting_%d", {i}); }

SettingFields FieldsOf(const platform::ProfileView& file, int section) {
  SettingFields fields;
  for (std::size_t k = 0; k < kKeys.size(); ++k)
    fields[k] = file.Value(SectionName(section), kKeys[k]);
  return fields;
}

// For names typed by people: surrounding blanks and case do not count. Driver values are compared
// exactly instead, in StepFor and in the write.
bool SameText(std::u16string_view a, std::u16string_view b) {
  return text::EqualsNoCase(text::Trim(a), text::Trim(b));
}

using Record = settings::ChangeRecord;

// The folder's records: Run-<stamp>.ini, and Run-<stamp>-<n>.ini for more in one second.
std::vector<std::u16string> RecordNames(const std::vector<std::u16string>& folder_names,
                                        const std::u16string& folder) {
  std::vector<std::u16string> names;
  for (const std::u16string& name : folder_names) {
    // The shortest name is 23 characters: "Run-" (4), a stamp of 15 and ".ini" (4). SortRecords
    // cuts names at these positions without checking, so this test is what keeps its substr calls
    // in range.
    if (name.starts_with(u"Run-") && name.ends_with(u".ini") && name.size() >= 23)
      names.push_back(folder + u"\\" + name);
  }
  return names;
}

// Oldest first, by the number the folder gave each record; records from before it counted
// them come first, by the stamp and number in their names.
void SortRecords(std::vector<Record>& records) {
  const auto key = [](const Record& record) {
    const std::u16string_view file =
        std::u16string_view(record.name).substr(record.name.rfind(u'\\') + 1);
    // Drops "Run-" and ".ini": Run-20261217-161200-2.ini leaves 20261217-161200-2, whose first 15
    // characters are the stamp and whose text from position 16 is the number 2. A name with no
    // number counts as 1, so it sorts before its -2.
    const std::u16string_view stamp_and_n = file.substr(4, file.size() - 8);
    return std::make_tuple(record.sequence, std::u16string(stamp_and_n.substr(0, 15)),
                           stamp_and_n.size() > 16 ? text::ToLong(stamp_and_n.substr(16)) : 1);
  };
  std::stable_sort(records.begin(), records.end(),
                   [&](const Record& a, const Record& b) { return key(a) < key(b); });
}

// What the runs did to each setting and to InstalledVersion since an undo last put it back.
struct Histories {
  // One entry for each setting that a run changed and no later undo record matched, in the order
  // of first change.
  std::vector<RecordedHistory> settings;
  // Empty when no run set InstalledVersion, or when an undo has put it back since the last run
  // that did.
  std::optional<RecordedHistory> snac;
};

// The history of the setting a change names: the same server and instance text (a section
// of each local name is a setting of its own; a rename that a killed run recorded but did
// not make still leaves the first name), the section it was written in telling two such
// apart.
std::vector<RecordedHistory>::iterator HistoryOf(std::vector<RecordedHistory>& histories,
                                                 const settings::RecordedChange& change,
                                                 std::size_t record) {
  // Candidates are gathered first and chosen afterwards, since two local names may share the same
  // server and instance text and the first match could be the wrong one.
  std::vector<std::vector<RecordedHistory>::iterator> same;
  for (auto h = histories.begin(); h != histories.end(); ++h) {
    // Two changes of one record are two sections, so two settings.
    if ((SameText(h->server, change.server) || SameText(h->first_server, change.server)) &&
        SameText(h->instance, change.instance) && h->last_record != record) {
      // A history renamed from A to B is found under either name, as server holds B and
      // first_server still holds A.
      same.push_back(h);
    }
  }
  for (const auto& h : same) {
    if (!change.section.empty() && SameText(h->section, change.section)) return h;
  }
  // A single candidate is taken even if its section name differs, as the section may have moved.
  // With several and no section to decide, end() is returned: a run's change then starts a history
  // of its own, and an undo's change removes none.
  return same.size() == 1 ? same.front() : histories.end();
}

// Needs the records oldest first, as SortRecords leaves them: the first record seen gives the
// value to go back to and the last one the value expected now. If one run wrote A to B and the
// next B to C, the history holds first_before A and last_after C.
Histories HistoriesOf(const std::vector<Record>& records) {
  Histories histories;
  for (std::size_t r = 0; r < records.size(); ++r) {
    const Record& record = records[r];
    for (const settings::RecordedChange& change : record.changes) {
      if (change.kind != settings::kChangeOfSetting) {
        // A run's first change creates the history; later ones move only last_after, so
        // first_before and added still describe the state before any run.
        if (record.by_undo)
          histories.snac.reset();
        else if (histories.snac)
          histories.snac->last_after = change.after;
        else
          histories.snac =
              RecordedHistory{u"", u"", u"", u"", change.before, change.after, change.added, r};
        continue;
      }
      const auto history = HistoryOf(histories.settings, change, r);
      if (record.by_undo) {
        // Erasing lets a run after the undo begin a fresh history, with its own before value as
        // the one to return to. The iterator is not used again; each change looks its history up
        // anew.
        if (history != histories.settings.end()) histories.settings.erase(history);
        continue;
      }
      // An empty server_after means the change did not rename the server.
      const std::u16string& server_now =
          change.server_after.empty() ? change.server : change.server_after;
      // first_server, first_before and added are left alone here on purpose, since they describe
      // the setting before the first run. last_record is set so that another change in this same
      // record cannot join this history.
      if (history != histories.settings.end()) {
        history->server = server_now;
        if (!change.section.empty()) history->section = change.section;
        history->last_after = change.after;
        history->last_record = r;
        continue;
      }
      histories.settings.push_back({server_now, change.instance, change.section, change.server,
                                    change.before, change.after, change.added, r});
    }
  }
  return histories;
}

// The section of a history's setting in the file as the view shows it, found by what it is
// (server and instance), wherever Linkwright has moved it since; of two such, the one the
// run wrote. Nothing when it is gone or cannot be told.
std::optional<int> FindSection(const platform::ProfileView& file, const RecordedHistory& history) {
  // A missing or unreadable Count is taken as 0, so no section is found and the setting is passed
  // over.
  const int count = text::ToCount(file.Value(u"Settings", u"Count")).value_or(0);
  std::vector<int> same;
  for (int i = 0; i < count; ++i) {
    // A history with a blank server never matches, since blank sections would otherwise all look
    // like it.
    if (SameText(file.Value(SectionName(i), u"SQLServer"), history.server) &&
        SameText(file.Value(SectionName(i), u"SQLInstance"), history.instance) &&
        !text::Trim(history.server).empty()) {
      same.push_back(i);
    }
  }
  for (int i : same) {
    if (SameText(SectionName(i), history.section)) return i;
  }
  // With two or more equal sections and none under the recorded name, no guess is made, as the
  // driver could be written into the wrong one.
  if (same.size() == 1) return same.front();
  return std::nullopt;
}

// The step for a value a run changed, or nothing when it holds what it held before.
std::optional<UndoStep> StepFor(const RecordedHistory& history, std::u16string_view now) {
  // With first_before A and last_after C: now C gives kPutBack, now A gives no step, and now D
  // gives kChangedSince. If the runs ended where they began, both ends are A, and the second
  // condition keeps that from being planned as work.
  if (now == history.last_after && now != history.first_before) {
    // Without an earlier value there is nothing to write back, so the value stays and is only
    // reported.
    return history.added || history.first_before.empty() ? UndoStep::kAdded : UndoStep::kPutBack;
  }
  if (now == history.first_before) return std::nullopt;
  return UndoStep::kChangedSince;
}

std::u16string Joined(const SettingFields& fields) {
  return text::Format(u"%s\t%s\t%s\t%s", {fields[0], fields[1], fields[2], fields[3]});
}

// The row as it will read after the undo. Only the server and the driver can differ from now; the
// instance and the protocol are carried over.
SettingFields Earlier(const SettingChange& change) {
  return {change.earlier_server.empty() ? change.now[0] : change.earlier_server, change.now[1],
          change.earlier_driver, change.now[3]};
}

}  // namespace

// Returns a plan without work when there are no records, and nullopt with *error set when the
// records cannot be relied on, so error must not be null.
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
             " is not this user's alone (another user owns it or may write in it), so its records "
             "are not taken";
    return std::nullopt;
  }
  const std::optional<std::vector<std::u16string>> folder_names = host.FolderNames(folder);
  if (!folder_names) {
    *error = "the Backup folder " + text::ToUtf8(folder) +
             " holds records that this user may not read (run it as the user who ran Brevark, or "
             "as an administrator)";
    return std::nullopt;
  }
  std::vector<Record> records;
  for (const std::u16string& name : RecordNames(*folder_names, folder)) {
    // A record that fails this check is listed in skipped and takes no part in the histories,
    // while one that passes but cannot be parsed stops the whole plan.
    if (!ports.files.IsPrivate(name)) {
      plan.skipped.push_back(name);
      continue;
    }
    std::optional<Record> record = settings::ReadChangeRecord(ports.profiles, name, error);
    if (!record) return std::nullopt;
    records.push_back(std::move(*record));
  }
  SortRecords(records);
  for (const Record& record : records) plan.records.push_back(record.name);
  if (plan.records.empty())
    plan.no_record_reason = "no record of Brevark's changes in " + text::ToUtf8(folder);
  const Histories histories = HistoriesOf(records);

  const std::u16string path = settings::GetConnectSettingPath(ports.system);
  // The view must outlive the loop below, which reads through a reference to it. All settings are
  // thus judged against one state of the file.
  const std::unique_ptr<platform::ProfileView> snapshot =
      ports.profiles.Snapshot(path, kValueBuffer);
  const platform::ProfileView& file = *snapshot;
  for (const RecordedHistory& history : histories.settings) {
    const std::optional<int> section = FindSection(file, history);
    if (!section) continue;  // gone, or not to be told from another
    SettingChange change;
    change.section = *section;
    change.now = FieldsOf(file, *section);
    const std::optional<UndoStep> step = StepFor(history, change.now[2]);
    if (!step) continue;
    change.step = *step;
    change.earlier_driver = history.first_before;
    // Set only when a run renamed the server. Empty later means that SQLServer is not to be
    // written.
    if (!SameText(history.first_server, history.server))
      change.earlier_server = history.first_server;
    change.history = history;
    plan.settings.push_back(std::move(change));
  }
  std::sort(plan.settings.begin(), plan.settings.end(),
            [](const SettingChange& a, const SettingChange& b) { return a.section < b.section; });
  // snac_earlier is filled only together with snac_step, so the other functions test it before
  // they look at the step.
  if (histories.snac) {
    if (const std::optional<UndoStep> step = StepFor(*histories.snac, plan.snac_now)) {
      plan.snac_step = *step;
      plan.snac_earlier = histories.snac->first_before;
    }
  }
  return plan;
}

// Entries that are only reported, kAdded and kChangedSince, do not count as work.
bool HasWork(const UndoPlan& plan) {
  return (plan.snac_earlier && plan.snac_step == UndoStep::kPutBack) ||
         std::any_of(plan.settings.begin(), plan.settings.end(),
                     [](const SettingChange& c) { return c.step == UndoStep::kPutBack; });
}

void WriteUndoPlan(const UndoPlan& plan, std::ostream& out) {
  for (const std::u16string& record : plan.records)
    out << "record of the changes: " << text::ToUtf8(record) << '\n';
  for (const std::u16string& file : plan.skipped) {
    out << "not taken (another user may have written it): " << text::ToUtf8(file) << '\n';
  }
  if (!plan.no_record_reason.empty()) out << plan.no_record_reason << '\n';
  for (const SettingChange& c : plan.settings) {
    out << "Setting_" << c.section << ": " << text::ToUtf8(Joined(c.now));
    switch (c.step) {
      case UndoStep::kPutBack:
        out << "  -> " << text::ToUtf8(Joined(Earlier(c))) << '\n';
        break;
      case UndoStep::kAdded:
        out << "  (added by Brevark: left as it is)\n";
        break;
      case UndoStep::kChangedSince:
        out << "  (changed by someone else since Brevark wrote it: left as it is)\n";
        break;
    }
  }
  if (plan.snac_earlier) {
    out << "InstalledVersion: " << text::ToUtf8(plan.snac_now);
    switch (plan.snac_step) {
      case UndoStep::kPutBack:
        out << " -> " << text::ToUtf8(*plan.snac_earlier) << '\n';
        break;
      case UndoStep::kAdded:
        out << "  (set by Brevark where there was no value: left as it is)\n";
        break;
      case UndoStep::kChangedSince:
        out << "  (changed by someone else since Brevark set it: left as it is)\n";
        break;
    }
  }
  if (!HasWork(plan)) out << "nothing to put back\n";
}

// Returns 0 when everything in the plan was put back or the plan was empty, and 1 when anything
// was left or failed. One failure does not stop the rest. The plan's values are taken as current,
// so the run lock should be held from planning until this returns.
int CarryOutUndo(const UndoPlan& plan, settings::RunContext& run, common::MainWindow& window,
                 std::ostream& out) {
  platform::Ports& ports = run.ports;
  log::CLogFile& log = run.log;
  int result = 0;
  log.WriteLine(u"開始[元に戻す]");
  if (!HasWork(plan)) log.WriteLine(u"\t元に戻すものはありません。");
  const std::u16string path = settings::GetConnectSettingPath(ports.system);
  for (const SettingChange& c : plan.settings) {
    if (c.step != UndoStep::kPutBack) {
      log.WriteLine(
          text::Format(u"\t接続設定復元 対象外[%s][%s]", {SectionName(c.section), Joined(c.now)}));
      result = 1;
      continue;
    }
    log.WriteLine(text::Format(u"\t接続設定復元[%s]", {Joined(Earlier(c))}));
    // The section is found again in the very text the write replaces: Linkwright may have
    // moved it, and only while it holds what the run wrote does it go back.
    std::optional<int> section;
    // The callback reports through section, captured by reference: after a successful call, a
    // value means the entries were written, and none means the setting had changed or gone and no
    // entries were returned.
    const platform::ProfileWriteResult written =
        ports.profiles.UpdateStrings(path, [&](const platform::ProfileView& file) {
          section = FindSection(file, c.history);
          if (section && file.Value(SectionName(*section), u"Driver") != c.history.last_after)
            section.reset();
          std::vector<platform::ProfileEntry> entries;
          if (!section) return entries;
          if (!c.earlier_server.empty())
            entries.push_back({SectionName(*section), u"SQLServer", c.earlier_server});
          entries.push_back({SectionName(*section), u"Driver", c.earlier_driver});
          return entries;
        });
    if (written.written && !section) {
      log.WriteLine(
          text::Format(u"\t接続設定復元 対象外[%s][%s]", {SectionName(c.section), Joined(c.now)}));
      out << "left: Setting_" << c.section << " (changed by someone else while the undo worked)\n";
      result = 1;
    } else if (written.written) {
      // Recorded once made (a run records first): an undo that did not happen must not
      // hide the run's change from the next undo.
      (void)settings::RecordChange(
          run,
          {std::u16string(settings::kChangeOfSetting), c.history.server, c.now[1],
           c.history.last_after, c.earlier_driver, false, SectionName(*section), c.earlier_server},
          true);
      log.WriteLine(u"\t接続設定復元 成功");
      out << "put back: Setting_" << *section << ": " << text::ToUtf8(Joined(Earlier(c))) << '\n';
    } else {
      log.WriteLine(u"\t接続設定復元 失敗");
      out << "FAILED to put back Setting_" << c.section
          << " (Setting.ini could not be written, error " << platform::LastError() << ")\n";
      result = 1;
    }
  }
  if (!plan.snac_earlier) return result;
  // Reached after the settings are done, so a version that has to be left does not hold them back;
  // it still makes the result 1.
  if (plan.snac_step != UndoStep::kPutBack) {
    log.WriteLine(text::Format(u"\tレジストリ設定 対象外[%s]", {plan.snac_now}));
    return 1;
  }
  // Zero is the command's success. Only then is the change recorded, as a record by an undo makes
  // HistoriesOf forget the run's change.
  if (odbcenv::RunElevatedRegistryCommand(
          run, u"/c " + odbcenv::SetInstalledVersionCommand(ports.system, *plan.snac_earlier),
          *plan.snac_earlier, std::nullopt, window) == 0) {
    (void)settings::RecordChange(run,
                                 {std::u16string(settings::kChangeOfInstalledVersion), u"", u"",
                                  plan.snac_now, *plan.snac_earlier, false, u"", u""},
                                 true);
    out << "put back: InstalledVersion " << text::ToUtf8(*plan.snac_earlier) << '\n';
  } else {
    out << "FAILED to put back InstalledVersion (the elevated registry command did not succeed)\n";
    result = 1;
  }
  return result;
}

}  // namespace brevark::tools
