// Costs of the platform layer that grow with the machine: profile files with many
// sections, a large registry export, and version resources of large program files.
// Prints the ratios the layer is held to after the usual benchmark table.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <iostream>
#include <map>

#include "platform/common/pe_version_reader.h"
#include "platform/common/profile_document.h"
#include "platform/common/reg_file.h"
#include "platform/posix/posix_profile_files.h"
#include "platform/posix/posix_registry.h"
#include "platform/posix/posix_version_resources.h"
#include "tests/support/pe_builder.h"
#include "tests/support/temp_dir.h"
#include "text/codepage.h"
#include "text/format.h"

namespace {

using namespace brevark;
using platform::posix::Machine;

constexpr std::u16string_view kSettingFile = u"C:\\ProgramData\\TARNIK\\Linkwright\\Setting.ini";
constexpr const char16_t* kKeys[] = {u"Server", u"Instance", u"Driver", u"Protocol"};

// Shared by the benchmarks of this file, so each gives what it writes a name of its own:
// profile100, registry2000.reg, large.exe.
testing::TempDir& Dir() {
  static testing::TempDir dir;
  return dir;
}

// Count has to equal the number of sections written: ProfileLoad reads it back as its loop bound,
// so a smaller one would shorten the timed work without notice.
void WriteSettings(const Machine& machine, int sections) {
  std::u16string text = text::Format(u"[Linkwright]\r\nCount=%d\r\n", {sections});
  for (int i = 0; i < sections; ++i) {
    text += text::Format(u"[Setting%d]\r\nServer=SRV%d\r\nInstance=INST\r\n", {i, i}) +
            u"Driver=SQL Server\r\nProtocol=tcp\r\n";
  }
  testing::WriteFile(machine.HostPath(kSettingFile), text::ToCp932(text));
}

// Every key of every section, read through a fresh layer: one parse per load.
void ProfileLoad(benchmark::State& state) {
  const int sections = static_cast<int>(state.range(0));
  Machine machine(Dir().path() / text::ToUtf8(text::Format(u"profile%d", {sections})));
  WriteSettings(machine, sections);
  for (auto _ : state) {
    platform::posix::PosixProfileFiles profiles(machine);
    const int count = std::stoi(
        text::ToUtf8(profiles.GetString(u"Linkwright", u"Count", u"0", 260, kSettingFile)));
    for (int i = 0; i < count; ++i) {
      const std::u16string section = text::Format(u"Setting%d", {i});
      for (const char16_t* key : kKeys) {
        benchmark::DoNotOptimize(profiles.GetString(section, key, u"", 260, kSettingFile));
      }
    }
  }
}
// The arguments become part of the names, ProfileLoad/100 and ProfileLoad/1000, under which
// PrintRatios looks the times up.
BENCHMARK(ProfileLoad)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// What the heap holds: its arena's blocks and the large ones mapped apart.
std::size_t HeapInUse() {
  // A block of many megabytes, such as the file's text, may be mapped and then shows only in
  // hblkhd, so uordblks alone could miss most of the growth.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The memory a parsed settings file takes, as a multiple of its size: a large site's
// Setting.ini of 56,000 sections (~13 MB), measured as the heap's growth over the parse.
void ProfileMemory(benchmark::State& state) {
  std::string file;
  for (int i = 0; i < 56000; ++i) {
    file += text::ToCp932(text::Format(
        u"[Setting_%d]\r\nSQLServer=SRV%d.corp.example.local\r\nSQLInstance=INSTANCE%d\r\n"
        u"Driver=SQL Server Native Client 10.0\r\nProtocol=tcp\r\n"
        u"Comment=a longer line, as a big site's file holds %d\r\nOwner=department %d\r\n\r\n",
        {i, i, i % 7, i, i % 50}));
  }
  double growth = 0;
  for (auto _ : state) {
    // Read before the copy is made, so the copy counts too: the figure holds about 1 for the
    // file's own bytes, plus what the parse allocates.
    const std::size_t before = HeapInUse();
    std::string bytes = file;  // the document keeps them
    const auto document = platform::ProfileDocument::Parse(std::move(bytes));
    // Has to be read while the document is alive, and before SectionNames() below, whose result
    // would otherwise be counted as the document's memory.
    growth = static_cast<double>(HeapInUse() - before);
    benchmark::DoNotOptimize(document.SectionNames());
  }
  state.counters["memory_per_file_byte"] = growth / static_cast<double>(file.size());
}
// The reporter finds this result by its counter, not by the run's name, to which Iterations(1)
// adds a suffix.
BENCHMARK(ProfileMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The index makes each key and its data distinct: for i = 10 the key ends in PROGRAM00010.EXE and
// VERSION is dword:0000000a. Backslashes are doubled inside the values but not in the key names,
// as the .reg syntax asks.
std::string RegistryExport(int keys) {
  std::u16string text = u"Windows Registry Editor Version 5.00\r\n\r\n";
  for (int i = 0; i < keys; ++i) {
    text += text::Format(
        u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\"
        u"PROGRAM%05d.EXE]\r\n@=\"C:\\\\Program Files\\\\Corvel\\\\P%d\\\\BIN\\\\P.EXE\"\r\n"
        u"\"Path\"=\"C:\\\\Program Files\\\\Corvel\\\\P%d\\\\BIN\"\r\n"
        u"\"PRODUCT_GUID\"=\"{00000000-0000-0000-0000-%012d}\"\r\n\"VERSION\"=dword:%08x\r\n\r\n",
        {i, i, i, i, i});
  }
  // The byte order mark of little-endian UTF-16; each unit then follows low byte first, so '['
  // (0x005B) becomes 5B 00.
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

void RegistryParse(benchmark::State& state) {
  const std::string bytes = RegistryExport(20000);
  for (auto _ : state) benchmark::DoNotOptimize(platform::ParseRegFile(bytes));
  // Gives the run its bytes_per_second counter, from which RatioReporter takes the MB/s it prints.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(RegistryParse)->Unit(benchmark::kMillisecond);

// After the first parse: open App Paths, enumerate its 2,000 subkeys, open each and read
// its default value.
void RegistryEnumerateAppPaths(benchmark::State& state) {
  const auto file = Dir().path() / "registry2000.reg";
  testing::WriteFile(file, RegistryExport(2000));
  platform::posix::PosixRegistry registry(file);
  const std::u16string app_paths = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";
  // One open and close ahead of the loop keeps the parse of the file out of the timed part.
  platform::RegistryKey warm = 0;
  (void)registry.OpenKey(app_paths, &warm);
  registry.CloseKey(warm);
  for (auto _ : state) {
    platform::RegistryKey key = 0;
    (void)registry.OpenKey(app_paths, &key);
    std::u16string name;
    // The subkeys are asked for by index until a result other than 0 ends the loop, so nothing
    // here needs their number.
    for (std::uint32_t i = 0; registry.EnumKey(key, i, 260, &name) == 0; ++i) {
      platform::RegistryKey entry = 0;
      (void)registry.OpenKey(app_paths + u"\\" + name, &entry);
      // The size passed is in bytes: 520 for these 260 characters.
      char16_t value[260] = {};
      benchmark::DoNotOptimize(registry.QueryValue(entry, u"", value, sizeof value));
      registry.CloseKey(entry);
    }
    registry.CloseKey(key);
  }
  // The 2000 has to match the export written above, or the time per key comes out wrong.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2000));
}
BENCHMARK(RegistryEnumerateAppPaths)->Unit(benchmark::kMillisecond);

// A 50 MB program file whose version resource lies after 50 MB of other sections' data.
void VersionOfLargeFile(benchmark::State& state) {
  const auto file = Dir().path() / "large.exe";
  testing::Bytes image = testing::PeImage(testing::ResourceSection(
      testing::VersionBlock(u"VS_VERSION_INFO", testing::FixedFileInfo(0x00050001, 0), false, {})));
  // The filler is added behind the built image, up to 52,428,800 bytes in all. The bytes_read
  // counter can then be set against file_bytes to see how much of the file a lookup touches.
  image.resize(50u << 20, 0xCC);
  testing::WriteFile(file, std::string(image.begin(), image.end()));
  std::uint64_t read = 0;
  for (auto _ : state) {
    // A new source for each pass, so that bytes_read() tells what one lookup reads and not a
    // running total.
    platform::posix::FileByteSource source(file);
    platform::VersionResource resource;
    benchmark::DoNotOptimize(platform::ReadPeVersionResource(source, &resource));
    read = source.bytes_read();
  }
  state.counters["bytes_read"] = static_cast<double>(read);
  state.counters["file_bytes"] = static_cast<double>(image.size());
}
BENCHMARK(VersionOfLargeFile)->Unit(benchmark::kMicrosecond);

// The names the library makes from the registration in bench/discovery_bench.cc: argument, minimum
// time, repetitions and aggregate. A change to any of them there has to be made here too, or the
// lookup finds nothing and the ratio is skipped without a message.
constexpr const char* kDiscovery100 = "Discovery/100/min_time:0.050/repeats:25_median";
constexpr const char* kDiscovery2000 = "Discovery/2000/min_time:0.050/repeats:25_median";

// Keeps the figures of the runs while the console table is printed, since a ratio needs two
// benchmarks that may be reported in separate calls. PrintRatios is for after the last of them.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // The time is per iteration and in the benchmark's own unit, so both sides of a ratio need
      // the same unit. Where runs share a name the last one stays; a median has its own name,
      // ending in _median.
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      if (run.counters.count("bytes_per_second") != 0) {
        rates_[run.benchmark_name()] = run.counters.at("bytes_per_second");
      }
      if (run.counters.count("items_per_second") != 0) {
        rates_[run.benchmark_name()] = run.counters.at("items_per_second");
      }
      if (run.counters.count("bytes_read") != 0) bytes_read_ = run.counters.at("bytes_read");
      if (run.counters.count("memory_per_file_byte") != 0) {
        memory_per_file_byte_ = run.counters.at("memory_per_file_byte");
      }
    }
    // The base class prints the usual table; without this call only the ratios would appear.
    ConsoleReporter::ReportRuns(runs);
  }
  // Prints the figures; false when a ratio is over the limit it is held to.
  [[nodiscard]] bool PrintRatios() const {
    bool within = true;
    std::cout << "\n";
    // A pair with a missing side is passed over and leaves the result as it was, so a filtered run
    // can still succeed. With 2 ms for 100 sections and 25 ms for 1000 the value is 12.5, over a
    // limit of 12, and the result turns false; a value equal to the limit passes.
    const auto ratio = [&](const char* what, const std::string& small, const std::string& large,
                           double limit) {
      if (times_.count(small) == 0 || times_.count(large) == 0) return;
      const double value = times_.at(large) / times_.at(small);
      const bool over = value > limit;
      std::cout << what << ": " << value << " (at most " << limit << ")"
                << (over ? "  EXCEEDED" : "") << "\n";
      within = within && !over;
    };
    ratio("profile load, 1000 sections / 100 sections", "ProfileLoad/100", "ProfileLoad/1000", 12);
    if (rates_.count("RegistryParse") != 0) {
      std::cout << "registry export parse: " << rates_.at("RegistryParse") / 1e6
                << " MB/s (orientation: at least 50)\n";
    }
    // Items per second turned round into microseconds per item: 500,000 keys a second are 2 us per
    // key.
    if (rates_.count("RegistryEnumerateAppPaths") != 0) {
      std::cout << "App Paths open, enumerate and query after the first parse: "
                << 1e6 / rates_.at("RegistryEnumerateAppPaths") << " us per key\n";
    }
    ratio("discovery, 2000 App Paths entries / 100 (medians, each run from cleared caches)",
          kDiscovery100, kDiscovery2000, 20);
    // Printed for orientation only and without effect on the result. The time is in milliseconds
    // because Discovery is registered in that unit; 200 ms would be 100 us per entry.
    if (times_.count(kDiscovery2000) != 0) {
      std::cout << "discovery of 2000 entries: " << times_.at(kDiscovery2000) << " ms, "
                << times_.at(kDiscovery2000) * 1000 / 2000
                << " us per entry (orientation: under 300 ms)\n";
    }
    ratio("settings load, 1000 sections / 100", "SettingsLoad/100", "SettingsLoad/1000", 12);
    ratio("settings save, 1000 sections / 100", "SettingsSave/100", "SettingsSave/1000", 12);
    // The repeats:7 in these names follows Repetitions(7) in bench/fleet_bench.cc and has to
    // change with it.
    ratio("fleet summary, 10000 reports / 1000 (medians)", "FleetSummary/1000/repeats:7_median",
          "FleetSummary/10000/repeats:7_median", 11);
    if (times_.count("FleetSummary/10000/repeats:7_median") != 0) {
      std::cout << "fleet summary of 10000 reports: "
                << times_.at("FleetSummary/10000/repeats:7_median") << " ms (under 2000)\n";
    }
    // Zero means that ProfileMemory did not run. Unlike the orientation figures, this limit counts
    // towards the result.
    if (memory_per_file_byte_ > 0) {
      const bool over = memory_per_file_byte_ > 4;
      std::cout << "a parsed Setting.ini of 56,000 sections: " << memory_per_file_byte_
                << " times its size in memory (at most 4)" << (over ? "  EXCEEDED" : "") << "\n";
      within = within && !over;
    }
    if (bytes_read_ > 0) {
      std::cout << "version resource of a 50 MB file: " << bytes_read_ << " bytes read\n";
    }
    return within;
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> rates_;
  double bytes_read_ = 0;
  double memory_per_file_byte_ = 0;
};

}  // namespace

// Runs the benchmarks of every file linked into the program, then the ratios over what the
// reporter collected. The exit code is 1 when a limit was exceeded, so a calling script can tell.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool within = reporter.PrintRatios();
  benchmark::Shutdown();
  return within ? 0 : 1;
}
