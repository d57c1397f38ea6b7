// The fleet's summary as the fleet grows: every report read, checked and counted, and the
// text written (goal: linear, at most 11x from 1,000 to 10,000 reports; 10,000 under 2 s).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <sstream>

#include "tests/support/temp_dir.h"
#include "tools/fleet/fleet_summary.h"
#include "tools/run/run_result.h"

namespace {

using namespace brevark;

// A folder of reports as a fleet leaves them: PCs of one, two or three products in
// varied states.
std::filesystem::path ReportFolder(int reports) {
  static testing::TempDir dir;
  const auto folder = dir.path() / std::to_string(reports);
  if (std::filesystem::exists(folder)) return folder;
  std::filesystem::create_directory(folder);
  const tools::ProductOutcome kinds[] = {
      {u"会計XJ", u"SQL Server", u"SQL Server Native Client 10.0", u"対策済みです。",
       tools::kRunDone, 2, true, true},
      {u"給与XJ", u"SQL Server", u"SQL Server",
       u"サインインが必要です。（--credentials "
       u"にこの製品のユーザーとパスワードを指定してください）",
       tools::kRunSignInSkipped, 4, true},
      {u"販売XJ", u"SQL Server", u"SQL Server", u"接続できませんでした。[SQL Native Client]",
       tools::kRunStillAffected, 1, true, true},
  };
  for (int i = 0; i < reports; ++i) {
    const std::string ascii = "PC-" + std::to_string(i);
    const std::u16string name(ascii.begin(), ascii.end());
    std::vector<tools::ProductOutcome> products(kinds, kinds + 1 + i % 3);
    std::ostringstream report;
    tools::WriteRunJson(products, true, true, tools::ExitCodeOf(products),
                        {"1.0.1.0",
                         name,
                         u"taro",
                         u"10.0.19045",
                         true,
                         "2026-12-17T07:00:00Z",
                         u"20261217-160000-000000",
                         {}},
                        report);
    testing::WriteFile(folder / (ascii + ".json"), report.str());
  }
  return folder;
}

void FleetSummary(benchmark::State& state) {
  static const bool made = [] {
    (void)ReportFolder(1000);
    (void)ReportFolder(10000);
    ::sync();
    return true;
  }();
  (void)made;
  const auto folder = ReportFolder(static_cast<int>(state.range(0)));
  std::size_t read = 0;
  for (auto _ : state) {
    fleet::Fleet reports;
    std::string why;
    benchmark::DoNotOptimize(fleet::ReadFleet(folder, &reports, &why));
    std::ostringstream text;
    fleet::WriteFleetText(reports, fleet::Summarize(reports, "2026-12-01"), text);
    read = reports.reports.size();
  }
  state.counters["reports"] = static_cast<double>(read);
}
// The ratio is of medians: one pass over 1,000 small files is short enough for noise.
BENCHMARK(FleetSummary)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace
