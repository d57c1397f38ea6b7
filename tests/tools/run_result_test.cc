#include "tools/run/run_result.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "text/codepage.h"
#include "tools/common/report_folder.h"
#include "tools/fleet/fleet_report.h"

namespace brevark::tools {
namespace {

ReportOrigin OriginOf(std::u16string computer, std::u16string run_id = u"") {
  ReportOrigin origin;
  origin.computer_name = std::move(computer);
  origin.run_id = std::move(run_id);
  return origin;
}

TEST(OneLine, ShowsControlCharactersSoNoNameBreaksALineOrItsFields) {
  const std::pair<std::u16string, std::string> cases[] = {
      {u"会計XJ", "会計XJ"},
      {u"a\tb", "a\\tb"},
      {u"a\r\nb", "a\\r\\nb"},
      {std::u16string(u"nul\0end", 7), "nul\\x00end"},
      {u"\x1B[31mred\x7F", "\\x1B[31mred\\x7F"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(OneLine(text), shown);

  std::ostringstream out;
  WriteRunText({{u"名前\n2行目", u"SQL Server", u"SQL Server", u"対策が必要です。",
                 kRunStillAffected, 2, true, true}},
               true, true, kRunStillAffected, OriginOf(u"PC\n01"), out);
  EXPECT_EQ(out.str(),
            "treated:\n  名前\\n2行目\tSQL Server -> SQL Server\t対策が必要です。\t[1]\n"
            "brevark-run: PC\\n01: still affected; not-affected 0, treated 0, failed 1, "
            "still-affected 0, "
            "needs-sign-in 0\n");
}

// The last line is the summary in every outcome, short whatever the names; without --yes
// only the products to treat are listed.
TEST(WriteRun, EndsWithOneShortSummaryLine) {
  const ProductOutcome compliant{u"販売XJ",
                                 u"SQL Server Native Client 10.0",
                                 u"SQL Server Native Client 10.0",
                                 u"対策済みです。",
                                 kRunDone,
                                 2,
                                 false};
  const ProductOutcome to_treat{
      u"会計XJ", u"SQL Server", u"SQL Server", u"対策が必要です。", kRunStillAffected, 2, true};
  const ProductOutcome treated{
      u"会計XJ", u"SQL Server", u"SQL Server Native Client 10.0", u"対策済みです。", kRunDone, 2,
      true,      true};
  const ProductOutcome sign_in{
      u"給与XJ", u"SQL Server", u"SQL Server", u"サインインが必要です。", kRunSignInSkipped,
      2,         true};
  const std::u16string long_name(3000, u'名');
  struct Case {
    std::vector<ProductOutcome> products;
    bool yes;
    std::u16string computer;
    std::string listed;  // what comes before the summary
    std::string summary;
  };
  const Case cases[] = {
      {{compliant},
       false,
       u"PC01",
       "",
       "brevark-run: PC01: compliant; not-affected 1, treated 0, failed 0, still-affected 0, "
       "needs-sign-in 0"},
      {{compliant, to_treat},
       false,
       u"PC01",
       "would treat (run with --yes to treat them):\n  会計XJ\tSQL Server -> SQL "
       "Server\t対策が必要です。\t[1]\n",
       "brevark-run: PC01: to treat (run with --yes); not-affected 1, treated 0, failed 0, "
       "still-affected 1, "
       "needs-sign-in 0"},
      {{compliant, treated, sign_in},
       true,
       u"PC01",
       "treated:\n  販売XJ\tSQL Server Native Client 10.0 -> SQL Server Native Client "
       "10.0\t対策済みです。\t[0]\n"
       "  会計XJ\tSQL Server -> SQL Server Native Client 10.0\t対策済みです。\t[0]\n"
       "  給与XJ\tSQL Server -> SQL Server\tサインインが必要です。\t[2]\n",
       "brevark-run: PC01: needs a sign-in; not-affected 1, treated 1, failed 0, still-affected 0, "
       "needs-sign-in 1"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    WriteRunText(c.products, c.yes, true, ExitCodeOf(c.products), OriginOf(c.computer), out);
    EXPECT_EQ(out.str(), c.listed + c.summary + "\n");
  }
  // The run's id closes the line, after what consoles' scripts have always read.
  const std::string line =
      SummaryLine({treated}, true, kRunDone, OriginOf(long_name, u"20261217-161200-4f9c2a"));
  EXPECT_LT(line.size(), 2048u);
  EXPECT_TRUE(
      line.ends_with("...: compliant; not-affected 0, treated 1, failed 0, "
                     "still-affected 0, needs-sign-in 0; run 20261217-161200-4f9c2a"))
      << line;
  const std::string start = CouldNotStartLine(OriginOf(long_name, u"20261217-161200-4f9c2a"),
                                              u"another Brevark run is working on this PC\nline 2");
  EXPECT_LT(start.size(), 2048u);
  EXPECT_EQ(start.find('\n'), std::string::npos);
  EXPECT_TRUE(
      start.ends_with("...: could not start; another Brevark run is working on this "
                      "PC\\nline 2; run 20261217-161200-4f9c2a"))
      << start;
  // A credentials section for a product this PC lacks is a warning before the summary.
  ReportOrigin fleet_wide = OriginOf(u"PC01");
  fleet_wide.credentials_unused = {u"給与XJ"};
  std::ostringstream warned;
  WriteRunText({compliant}, true, true, kRunDone, fleet_wide, warned);
  EXPECT_NE(warned.str().find("warning: 資格情報ファイルの [給与XJ] はこの PC の製品ではないため"),
            std::string::npos)
      << warned.str();
  EXPECT_TRUE(warned.str().ends_with(SummaryLine({compliant}, true, kRunDone, fleet_wide) + "\n"));
}

// A run whose copy or record could not be kept says that undo cannot put it back.
TEST(WriteRun, SaysWhenUndoCannotPutTheRunBack) {
  const std::vector<ProductOutcome> products = {
      {u"会計XJ", u"SQL Server", u"SQL Server Native Client 10.0", u"対策済みです。", kRunDone}};
  for (const bool undoable : {true, false}) {
    std::ostringstream text, json;
    WriteRunText(products, true, undoable, kRunDone, OriginOf(u"PC01"), text);
    WriteRunJson(products, true, undoable, kRunDone, ReportOrigin{}, json);
    EXPECT_EQ(text.str().find("warning: ") != std::string::npos, !undoable) << text.str();
    EXPECT_NE(json.str().find(undoable ? "\"undoable\": true" : "\"undoable\": false"),
              std::string::npos)
        << json.str();
  }
}

// The report names its schema, program, PC and time, and each product's state, and the
// fleet's reader takes it back as it was written.
TEST(WriteRun, TheReportStandsOnItsOwnAndReadsBack) {
  ReportOrigin origin{"1.0.1.0",
                      u"PC-経理01",
                      u"taro",
                      u"10.0.19045",
                      true,
                      "2026-12-17T07:12:00Z",
                      u"20261217-161200-4f9c2a",
                      {}};
  const struct {
    ProductOutcome product;
    std::string state;
  } cases[] = {
      {{u"会計XJ", u"SQL Server Native Client 10.0", u"SQL Server Native Client 10.0", u"",
        kRunDone, 2, false},
       "not-affected"},
      {{u"給与XJ", u"SQL Server", u"SQL Server Native Client 10.0", u"対策済みです。", kRunDone, 4,
        true, true},
       "treated"},
      {{u"販売XJ", u"SQL Server", u"SQL Server", u"needs a sign-in", kRunSignInSkipped, 1, true},
       "needs-sign-in"},
      {{u"人事XJ", u"SQL Server", u"SQL Server", u"refused", kRunSignInRefused, 2, true, true},
       "needs-sign-in"},
      {{u"在庫XJ", u"SQL Server", u"SQL Server", u"対策が必要です。", kRunStillAffected, 3, true},
       "still-affected"},
      {{u"原価XJ", u"SQL Server", u"SQL Server", u"接続できませんでした。[SQL Native Client]",
        kRunStillAffected, 2, true, true},
       "failed"},
  };
  std::vector<ProductOutcome> products;
  for (const auto& c : cases) products.push_back(c.product);
  std::ostringstream out;
  WriteRunJson(products, true, true, kRunStillAffected, origin, out);
  const nlohmann::json report = nlohmann::json::parse(out.str());
  EXPECT_EQ(report["schema_version"], kReportSchemaVersion);
  EXPECT_EQ(report["program"]["version"], "1.0.1.0");
  EXPECT_EQ(report["pc"]["computer_name"], "PC-経理01");
  EXPECT_EQ(report["pc"]["windows_bits"], 64);
  EXPECT_EQ(report["time"], "2026-12-17T07:12:00Z");
  EXPECT_EQ(report["exit"], kRunStillAffected);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(report["products"][i]["state"], cases[i].state) << i;
    EXPECT_EQ(report["products"][i]["level"], cases[i].product.level) << i;
  }

  std::string why;
  const auto read = ParseRunReport(out.str(), &why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(read->computer_name, "PC-経理01");
  EXPECT_EQ(read->windows_version, "10.0.19045");
  ASSERT_EQ(read->products.size(), std::size(cases));
  EXPECT_EQ(read->products[5].outcome, "接続できませんでした。[SQL Native Client]");
  EXPECT_EQ(read->run_id, "20261217-161200-4f9c2a");
  EXPECT_TRUE(read->credentials_unused.empty());
  // For standard output, the same report in ASCII alone.
  std::ostringstream ascii;
  origin.credentials_unused = {u"給与XJ"};
  WriteRunJson(products, true, true, kRunStillAffected, origin, ascii, JsonText::kAscii);
  EXPECT_TRUE(
      std::all_of(ascii.str().begin(), ascii.str().end(), [](char c) { return (c & 0x80) == 0; }));
  const auto escaped = ParseRunReport(ascii.str(), &why);
  ASSERT_TRUE(escaped) << why;
  EXPECT_EQ(escaped->computer_name, "PC-経理01");
  EXPECT_EQ(escaped->credentials_unused, std::vector<std::string>{"給与XJ"});
  EXPECT_EQ(fleet::PcState({*read, ""}), "failed");

  std::ostringstream could_not_start;
  WriteCouldNotStartJson("ログを準備できませんでした。", origin, could_not_start);
  const auto failed = ParseRunReport(could_not_start.str(), &why);
  ASSERT_TRUE(failed) << why;
  EXPECT_EQ(failed->exit, kRunCouldNotStart);
  EXPECT_EQ(fleet::PcState({*failed, ""}), "failed");
}

TEST(UtcNow, IsTheReportsForm) { EXPECT_TRUE(IsReportTime(UtcNow())) << UtcNow(); }

}  // namespace
// A report's name is one file of the shared folder, never a writer's temporary one (a dot
// first), another folder or a name Windows refuses.
TEST(ReportFileName, NamesOneFileOfTheFolder) {
  EXPECT_EQ(ReportFileName(u"PC01"), u"PC01.json");
  EXPECT_EQ(ReportFileName(u"経理-PC"), u"経理-PC.json");
  for (const std::u16string_view name : {u"", u".PC01", u"..", u"A/B", u"A\\B", u"A:B", u"A*B",
                                         u"A?B", u"A\"B", u"A<B", u"A>B", u"A|B", u"A\x01B"}) {
    EXPECT_EQ(ReportFileName(name), std::nullopt) << text::ToUtf8(name);
  }
}

}  // namespace brevark::tools
