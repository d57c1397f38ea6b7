// Costs of discovery and of the settings file as the machine grows: App Paths entries
// (a quarter of them products with their files) and settings sections.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench/cold_caches.h"
#include "bench/discovery_machine.h"
#include "core/app/brevark_app.h"
#include "core/common/folders.h"
#include "core/products/enumeration.h"
#include "core/settings/settings_file.h"
#include "platform/posix/posix_platform.h"
#include "tests/support/temp_dir.h"
#include "text/codepage.h"
#include "text/format.h"

namespace {

using namespace brevark;

testing::TempDir& Dir() {
  static testing::TempDir dir;
  return dir;
}

std::filesystem::path DiscoveryMachine(int entries) {
  const auto root = Dir().path() / text::ToUtf8(text::Format(u"apppaths%d", {entries}));
  if (!std::filesystem::exists(root)) bench::MakeDiscoveryMachine(root, entries);
  return root;
}

// A start's discovery: the registry parsed, every entry examined. Both machines are made,
// and on disk, before either is timed. Each run starts with the processor's caches cleared,
// as a start does: run after run in warm caches, the small machine's whole working set stays
// cached between runs and the large one's does not, which measured the caches' size (the
// ratio 21.6 of a loop of warm runs against 19.3 with the caches cleared), not the discovery.
void Discovery(benchmark::State& state) {
  static const bool made = [] {
    (void)DiscoveryMachine(100);
    (void)DiscoveryMachine(2000);
    ::sync();
    return true;
  }();
  (void)made;
  const auto root = DiscoveryMachine(static_cast<int>(state.range(0)));
  std::size_t found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::ClearCpuCaches();
    state.ResumeTiming();
    platform::posix::PosixPlatform platform(platform::posix::Machine(root), {});
    platform::Ports ports = platform.ports();
    std::vector<products::tagProductsEx> list;
    std::uint32_t error = 0;
    benchmark::DoNotOptimize(products::EnumerateProducts(ports, &list, &error));
    found = list.size();
  }
  state.counters["products"] = static_cast<double>(found);
}
// The ratio is of medians of runs taken in turns (scripts/bench interleaves them): the
// machine's speed drifts over the seconds one size alone takes.
BENCHMARK(Discovery)
    ->Arg(100)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.05)
    ->Repetitions(25)
    ->ReportAggregatesOnly(true);

struct SettingsMachine {
  explicit SettingsMachine(int sections)
      : root(Dir().path() / text::ToUtf8(text::Format(u"settings%d", {sections}))),
        platform(platform::posix::Machine(root), {}),
        ports(platform.ports()),
        app(ports) {
    for (int i = 0; i < sections; ++i) {
      list.emplace_back(text::Format(u"SRV%d", {i}), u"SQLEXPRESS");
      (void)list.back().SetDriver(u"SQL Server");
    }
  }
  std::filesystem::path root;
  platform::posix::PosixPlatform platform;
  platform::Ports ports;
  app::CBrevarkApp app;
  std::vector<settings::CSQLConnectSetting> list;
  void SaveAll();
};

// The file with every setting of the list, in one write of the profile layer, in the folder
// a save makes (so a load measured first finds the file too).
void SettingsMachine::SaveAll() {
  const std::u16string path = settings::GetConnectSettingPath(ports.system);
  (void)common::CreateFolderTree(ports.files,
                                 std::u16string_view(path).substr(0, path.rfind(u'\\')));
  std::vector<platform::ProfileEntry> entries{
      {u"Settings", u"Count", text::Format(u"%d", {list.size()})}};
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::u16string section = text::Format(u"Setting_%d", {i});
    entries.push_back({section, u"SQLServer", list[i].server()});
    entries.push_back({section, u"SQLInstance", list[i].instance()});
    entries.push_back({section, u"Driver", list[i].driver()});
    entries.push_back({section, u"Protocol", list[i].protocol()});
  }
  (void)ports.profiles.WriteStrings(path, entries);
}

// A run's save: one setting's driver changes (the last one's, back and forth).

void SettingsSave(benchmark::State& state) {
  SettingsMachine machine(static_cast<int>(state.range(0)));
  machine.SaveAll();
  settings::CSQLConnectSetting last = machine.list.back();
  bool flip = false;
  for (auto _ : state) {
    (void)last.SetDriver((flip = !flip) ? u"ODBC Driver 17 for SQL Server" : u"SQL Server");
    benchmark::DoNotOptimize(settings::SaveConnectSetting(machine.app.run(), last));
  }
}
BENCHMARK(SettingsSave)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A load through a fresh profile layer, as a start does it.
void SettingsLoad(benchmark::State& state) {
  SettingsMachine machine(static_cast<int>(state.range(0)));
  machine.SaveAll();
  for (auto _ : state) {
    platform::posix::PosixPlatform fresh(platform::posix::Machine(machine.root), {});
    platform::Ports ports = fresh.ports();
    std::vector<settings::CSQLConnectSetting> loaded;
    benchmark::DoNotOptimize(
        settings::LoadConnectSettings(ports, machine.app.run().local_server_names(), loaded));
  }
}
BENCHMARK(SettingsLoad)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
