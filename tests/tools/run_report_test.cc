// The run's report read back as it was written: what brevark-run writes and brevark-fleet
// reads are one format.
#include "tools/common/run_report.h"

#include <gtest/gtest.h>

namespace brevark::tools {
namespace {

TEST(RunReport, WhatIsWrittenIsReadBackFieldForField) {
  RunReport treated;
  treated.program_version = "1.0.1.0";
  treated.computer_name = "PC-経理01";
  treated.user_name = "taro";
  treated.windows_version = "10.0.19045";
  treated.windows_bits = 64;
  treated.time = "2026-12-17T07:12:00Z";
  treated.changed = true;
  treated.exit = 1;
  treated.undoable = false;
  for (const std::string_view state : kStates) {
    treated.products.push_back({"会計XJ \"\\\n\t", 2, "SQL Server", "SQL Server Native Client 10.0",
                                std::string(state), "接続できませんでした。[SQL Native Client]",
                                4});
  }
  RunReport could_not_start;
  could_not_start.computer_name = "PC02";
  could_not_start.time = "2026-12-17T07:12:00Z";
  could_not_start.exit = 3;
  could_not_start.reason = "資格情報ファイルがありません。[C:\\Brevark\\credentials.ini]";

  for (const RunReport& written : {treated, could_not_start}) {
    std::string why;
    const std::optional<RunReport> read = ParseRunReport(RunReportJson(written), &why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(*read, written) << RunReportJson(written);
  }
}

TEST(RunReport, AStateOutsideTheListIsNoReport) {
  RunReport report;
  report.computer_name = "PC01";
  report.time = "2026-12-17T07:12:00Z";
  report.products.push_back({"会計XJ", 2, "", "", "fine", "", 0});
  std::string why;
  EXPECT_FALSE(ParseRunReport(RunReportJson(report), &why));
  EXPECT_EQ(why, "not a report of brevark-run (state missing or wrong)");
}

}  // namespace
}  // namespace brevark::tools
