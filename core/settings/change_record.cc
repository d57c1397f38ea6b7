#include "core/settings/change_record.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/common/folders.h"
#include "core/settings/settings_file.h"
#include "text/codepage.h"
#include "text/format.h"
#include "text/letters.h"
#include "text/number.h"

namespace brevark::settings {
namespace {

// "Run-<stamp>.ini", or "-<n>" after the stamp while that name is taken (the run lock
// keeps two processes from choosing at once).
std::optional<std::u16string> NewRecordName(platform::Ports& ports, const std::u16string& folder) {
  // Taken once, so the 99 names tried share one stamp even if the clock moves on meanwhile.
  const std::u16string stamp = BackupStamp(ports.system);
  for (int n = 1; n < 100; ++n) {
    const std::u16string name = n == 1 ? text::Format(u"%s\\Run-%s.ini", {folder, stamp})
                                       : text::Format(u"%s\\Run-%s-%d.ini", {folder, stamp, n});
    if (ports.files.GetAttributes(name) == platform::kInvalidFileAttributes) return name;
  }
  return std::nullopt;
}

// The next number of the folder's records, kept in "Sequence.ini" beside them: records are
// ordered by it, as the clock may go back between two runs. Nothing when it cannot be kept.
std::optional<std::int64_t> NextSequence(platform::Ports& ports, const std::u16string& folder) {
  const std::u16string file = folder + u"\\Sequence.ini";
  std::optional<std::int64_t> next;
  const platform::ProfileWriteResult result =
      ports.profiles.UpdateStrings(file, [&](const platform::ProfileView& counter) {
        const std::u16string last = counter.Value(u"Records", u"Last");
        next = (text::HoldsNumber(last) ? text::ToLong(last) : 0) + 1;
        return std::vector<platform::ProfileEntry>{
            {u"Records", u"Last", text::Format(u"%d", {*next})}};
      });
  if (!result.written) return std::nullopt;
  return next;
}

int NotRecorded(RunContext& run, std::u16string_view what) {
  run.record.undo_record_lost = true;
  run.log.WriteLine(text::Format(u"\t変更の記録 失敗[%s]", {what}));
  return kChangeNotRecorded;
}

constexpr std::size_t kValueBuffer = 260;  // the most of a value that is read

// A change's keys in its section, and its fields in their order.
constexpr std::u16string_view kChangeKeys[] = {u"Kind",    u"SQLServer",     u"SQLInstance",
                                               u"Before",  u"After",         u"Added",
                                               u"Section", u"SQLServerAfter"};

std::array<std::u16string, std::size(kChangeKeys)> FieldsOf(const RecordedChange& change) {
  return {change.kind,    change.server,      change.instance,
          change.before,  change.after,       change.added ? u"1" : u"0",
          change.section, change.server_after};
}

std::u16string ChangeSection(std::size_t i) {
  return text::Format(u"Change_%d", {static_cast<std::int64_t>(i)});
}

}  // namespace

std::u16string BackupStamp(platform::SystemFacts& system) {
  const platform::LocalTime t = system.Now();
  return text::Format(u"%04d%02d%02d-%02d%02d%02d",
                      {t.year, t.month, t.day, t.hour, t.minute, t.second});
}

std::optional<std::u16string> PrivateBackupFolder(platform::Ports& ports) {
  const std::u16string folder = GetSettingsBackupFolder(ports.system);
  const std::u16string parent = folder.substr(0, folder.rfind(u'\\'));
  std::uint32_t error = 0;
  // Not in the log folder, where every user may delete: there another user could move the
  // records away, and undo could not find them.
  if (common::CreateFolderTree(ports.files, parent) != 0 ||
      !ports.files.KeepsEntriesFromOthers(parent) ||
      !ports.files.MakePrivateFolder(folder, &error)) {
    return std::nullopt;
  }
  return folder;
}

int RecordChanges(RunContext& run, std::span<const RecordedChange> changes, bool by_undo,
                  std::optional<std::size_t>& at) {
  platform::Ports& ports = run.ports;
  RunRecord& record = run.record;
  if (!record.change_record) {
    const std::optional<std::u16string> folder = PrivateBackupFolder(ports);
    if (!folder) return NotRecorded(run, GetSettingsBackupFolder(ports.system));
    const std::optional<std::u16string> name = NewRecordName(ports, *folder);
    if (!name) return NotRecorded(run, *folder);
    const std::optional<std::int64_t> sequence = NextSequence(ports, *folder);
    if (!sequence) return NotRecorded(run, *folder + u"\\Sequence.ini");
    record.change_record = *name;
    record.change_record_sequence = *sequence;
    record.recorded_changes = 0;
  }
  if (!at) at = record.recorded_changes;
  const std::u16string& record_file = *record.change_record;
  std::vector<platform::ProfileEntry> entries = {
      {u"Record", u"Count", text::Format(u"%d", {static_cast<std::int64_t>(*at + changes.size())})},
      {u"Record", u"Undo", by_undo ? u"1" : u"0"},
      {u"Record", u"Sequence", text::Format(u"%d", {record.change_record_sequence})},
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const std::u16string section = ChangeSection(*at + i);
    const auto fields = FieldsOf(changes[i]);
    for (std::size_t k = 0; k < fields.size(); ++k)
      entries.push_back({section, std::u16string(kChangeKeys[k]), fields[k]});
  }
  if (!ports.profiles.WriteStrings(record_file, entries).written) {
    return NotRecorded(run, record_file);
  }
  record.recorded_changes = *at + changes.size();
  return 0;
}

int RecordChange(RunContext& run, const RecordedChange& change, bool by_undo) {
  std::optional<std::size_t> at;
  return RecordChanges(run, {&change, 1}, by_undo, at);
}

std::optional<ChangeRecord> ReadChangeRecord(platform::ProfileFiles& profiles,
                                             std::u16string_view path, std::string* error) {
  const auto fail = [&](std::string_view why) {
    *error = "the record " + text::ToUtf8(path) + " " + std::string(why);
    return std::nullopt;
  };
  const std::unique_ptr<platform::ProfileView> snapshot = profiles.Snapshot(path, kValueBuffer);
  const platform::ProfileView& file = *snapshot;
  const std::optional<std::int32_t> counted = text::ToCount(file.Value(u"Record", u"Count"));
  if (!counted) return fail("does not parse (no [Record] Count)");
  const std::vector<std::u16string> names = file.SectionNames();
  ChangeRecord record;
  record.name = std::u16string(path);
  record.by_undo = file.Value(u"Record", u"Undo") == u"1";
  record.sequence = text::ToLong(file.Value(u"Record", u"Sequence"));
  for (std::int32_t i = 0; i < *counted; ++i) {
    const std::u16string section = ChangeSection(i);
    if (std::none_of(names.begin(), names.end(), [&](const std::u16string& name) {
          return text::EqualsNoCase(text::Trim(name), section);
        })) {
      return fail("is cut short (a change its Count names is missing)");
    }
    std::array<std::u16string, std::size(kChangeKeys)> fields;
    for (std::size_t k = 0; k < fields.size(); ++k) fields[k] = file.Value(section, kChangeKeys[k]);
    RecordedChange change{fields[0], fields[1],         fields[2], fields[3],
                          fields[4], fields[5] == u"1", fields[6], fields[7]};
    if (change.kind != kChangeOfSetting && change.kind != kChangeOfInstalledVersion) {
      return fail("does not parse (a change of an unknown kind)");
    }
    record.changes.push_back(std::move(change));
  }
  return record;
}

}  // namespace brevark::settings
