// The fleet's reader and its summaries, over report folders made here.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/hang_guard.h"
#include "tests/support/temp_dir.h"
#include "tools/fleet/fleet_summary.h"
#include "tools/fleet/fleet_tables.h"
#include "tools/run/run_result.h"

namespace brevark::fleet {
namespace {

using testing::TempDir;

// Makes a report with the writer the run tool uses, so the tests follow its format. Reports differ
// only in computer, time, products and exit code; the user, version and run ID are the same in
// each.
std::string ReportOf(std::u16string computer, std::string time,
                     const std::vector<tools::ProductOutcome>& products,
                     int exit_code = tools::kRunDone) {
  std::ostringstream out;
  tools::WriteRunJson(products, true, true, exit_code,
                      {"1.0.1.0",
                       std::move(computer),
                       u"taro",
                       u"10.0.19045",
                       true,
                       std::move(time),
                       u"20261217-161200-4f9c2a",
                       {}},
                      out);
  return out.str();
}

const tools::ProductOutcome kTreated{u"会計XJ",
                                     u"SQL Server",
                                     u"SQL Server Native Client 10.0",
                                     u"対策済みです。",
                                     tools::kRunDone,
                                     2,
                                     true,
                                     true};
// The code here is kRunStillAffected, yet the summary test expects a PC with this outcome under
// "failed" and none under "still-affected".
const tools::ProductOutcome kFailed{u"会計XJ",
                                    u"SQL Server",
                                    u"SQL Server",
                                    u"接続できませんでした。[SQL Native Client]",
                                    tools::kRunStillAffected,
                                    2,
                                    true,
                                    true};
// The last field is left out and takes its default.
const tools::ProductOutcome kSignIn{
    u"給与XJ",
    u"SQL Server",
    u"SQL Server",
    u"サインインが必要です。（--credentials にこの製品のユーザーとパスワードを指定してください）",
    tools::kRunSignInSkipped,
    4,
    true};

// One folder holds a good report beside files that are each wrong in one way. The reader must go
// on past each of them, give a reason for it and still count the good one.
TEST(FleetReader, NamesEveryKindOfBadReportAndCountsNone) {
  TempDir dir;
  const auto folder = dir.path() / "results";
  std::filesystem::create_directory(folder);
  const std::string good = ReportOf(u"PC01", "2026-12-17T07:00:00Z", {kTreated});
  testing::WriteFile(folder / "PC01.json", good);
  testing::WriteFile(folder / "not-json.json", "hello, world");
  // Half of a valid report, as an interrupted copy would leave it.
  testing::WriteFile(folder / "truncated.json", good.substr(0, good.size() / 2));
  testing::WriteFile(folder / "schema-2.json", "{\"schema_version\": 2, \"pc\": {}}");
  testing::WriteFile(folder / "other.json", "{\"name\": \"package.json\", \"version\": \"1.0\"}");
  // The offset is found in the report of PC01 but fits this one, since the two differ only in a
  // name of equal length. The new word is padded to the same 9 characters, so the JSON stays valid
  // and only the state is wrong.
  testing::WriteFile(folder / "no-state.json",
                     ReportOf(u"PC02", "2026-12-17T07:00:00Z", {kTreated})
                         .replace(good.find("\"treated\""), 9, "\"done\"   "));
  testing::WriteFile(folder / "older-PC01.json",
                     ReportOf(u"PC01", "2026-12-01T07:00:00Z", {kFailed}));
  // Times that are not the report's form: newest by text, they would hide the real report.
  testing::WriteFile(folder / "local-time.json",
                     ReportOf(u"PC01", "2026-12-17 16:00:00", {kFailed}));
  // By plain text comparison "2026-12-3x" comes after "2026-12-17", as 3 is above 1 in the day, so
  // this failed report would replace the treated one.
  testing::WriteFile(folder / "letter-time.json",
                     ReportOf(u"PC01", "2026-12-3xT07:00:00Z", {kFailed}));
  {
    // A hundred megabytes, none of them written.
    testing::WriteFile(folder / "huge.json", "{");
    // 100 << 20 is 104857600, the size that the expected reason names.
    std::filesystem::resize_file(folder / "huge.json", 100u << 20);
  }
  // The target is the good report, so the link is refused for being a link and not for what it
  // holds.
  std::filesystem::create_symlink(folder / "PC01.json", folder / "link.json");
  // A FIFO nobody writes: opened without waiting, or the summary would wait for ever.
  ASSERT_EQ(::mkfifo((folder / "fifo.json").c_str(), 0600), 0);
  // 100,000 arrays in one another: 200 KB, far below the limit of a report's size.
  testing::WriteFile(folder / "nested.json", std::string(100000, '[') + std::string(100000, ']'));
  // Not reports: a writer's temporary file, and another kind of file.
  testing::WriteFile(folder / ".PC03.json.4242.tmp", "{");
  // These last two appear in neither list below: the reader passes over them without a reason.
  testing::WriteFile(folder / "notes.txt", "x");

  Fleet fleet;
  std::string why;
  {
    // The block ends the guard right after the read, so the checks below do not run under it.
    const testing::HangGuard guard("reading a folder with a FIFO in it");
    ASSERT_TRUE(ReadFleet(folder, &fleet, &why)) << why;
  }
  // Of the 13 .json names not starting with a dot, one is counted and the other 12 must be in the
  // bad list.
  ASSERT_EQ(fleet.reports.size(), 1u);
  EXPECT_EQ(fleet.reports[0].file, "PC01.json");
  EXPECT_EQ(PcState(fleet.reports[0]), "treated");
  // In order of file name. The vectors are compared element by element, so the reader's order is
  // checked along with its reasons.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"fifo.json", "not a plain file"},
      {"huge.json", "too large for a report (104857600 bytes)"},
      {"letter-time.json", "not a report of brevark-run (time missing or wrong)"},
      {"link.json", "not a plain file"},
      {"local-time.json", "not a report of brevark-run (time missing or wrong)"},
      {"nested.json", "nested deeper than a report of brevark-run (8 levels)"},
      {"no-state.json", "not a report of brevark-run (state missing or wrong)"},
      {"not-json.json", "not JSON (or cut short)"},
      {"older-PC01.json", "an older report of PC01 (the newer is PC01.json)"},
      {"other.json", "not a report of brevark-run"},
      {"schema-2.json", "schema version 2, not 1"},
      {"truncated.json", "not JSON (or cut short)"},
  };
  // Copied into pairs so that one comparison covers the whole list and a failure prints both
  // sides.
  std::vector<std::pair<std::string, std::string>> bad;
  for (const BadReport& report : fleet.bad) bad.emplace_back(report.file, report.why);
  EXPECT_EQ(bad, expected);

  // Bad files leave the read successful; a folder that is not there makes it fail.
  EXPECT_FALSE(ReadFleet(dir.path() / "missing", &fleet, &why));
}

TEST(FleetSummary, CountsStatesAndNamesThePcsThatNeedSomeone) {
  Fleet fleet;
  std::string why;
  // One PC for each case: PC01 is treated, PC02 has a treated product and one that needs a
  // sign-in, PC03 failed and reported last in November, and PC04 has no products.
  for (const auto& [computer, time, products] :
       std::vector<std::tuple<std::u16string, std::string, std::vector<tools::ProductOutcome>>>{
           {u"PC01", "2026-12-17T07:00:00Z", {kTreated}},
           {u"PC02", "2026-12-17T07:00:00Z", {kTreated, kSignIn}},
           {u"PC03", "2026-11-30T23:59:59Z", {kFailed}},
           {u"PC04", "2026-12-17T07:00:00Z", {}}}) {
    // Each report is written and parsed again, so the summary works on what the reader would have
    // got. The file name is empty because no file lies behind it.
    fleet.reports.push_back({*tools::ParseRunReport(ReportOf(computer, time, products), &why), ""});
  }
  std::ostringstream could_not_start;
  // PC05 has no products and no run ID, only the reason why its run could not start.
  tools::WriteCouldNotStartJson(
      "ログを準備できませんでした。",
      {"1.0.1.0", u"PC05", u"taro", u"", false, "2026-12-17T07:00:00Z", u"", {}}, could_not_start);
  fleet.reports.push_back({*tools::ParseRunReport(could_not_start.str(), &why), ""});

  const FleetSummary summary = Summarize(fleet, "2026-12-01");
  // Each PC counts once, so the numbers add up to 5. PC02 goes under needs-sign-in despite its
  // treated product, PC05 is the second failed one, PC04 is not-affected, and a state without PCs
  // is still listed with 0.
  EXPECT_EQ(summary.pcs_by_state, (std::map<std::string, int>{{"failed", 2},
                                                              {"needs-sign-in", 1},
                                                              {"still-affected", 0},
                                                              {"treated", 1},
                                                              {"not-affected", 1}}));
  // Products are counted apart from PCs: the treated ones are on PC01 and PC02, though only PC01
  // counts as a treated PC.
  EXPECT_EQ(summary.products_by_state.at("treated"), 2);
  // PC01, PC02 and PC03 have this product, whatever its state there.
  EXPECT_EQ(summary.pcs_by_product.at("会計XJ"), 3);
  // The report of PC03 is from 2026-11-30T23:59:59Z, one second before the cutoff day begins.
  EXPECT_EQ(summary.stale, std::set<std::string>{"PC03"});

  std::ostringstream text;
  WriteFleetText(fleet, summary, text);
  EXPECT_NE(text.str().find("PCs reported: 5 (1 stale: last report before 2026-12-01)"),
            std::string::npos)
      << text.str();
  // The sign-in product follows directly on the line of its PC, so the treated product, which
  // comes first in the report, is not printed between them.
  EXPECT_NE(text.str().find("  PC02\tneeds-sign-in\trun 20261217-161200-4f9c2a\n"
                            "    給与XJ\tneeds-sign-in\tサインインが必要です。"),
            std::string::npos)
      << text.str();
  // With an empty run ID the line ends after the state, and the reason takes the place of the
  // products.
  EXPECT_NE(text.str().find("  PC05\tfailed\n    could not start: ログを準備できませんでした。"),
            std::string::npos);
  // The two blanks and the tab match only a line that a PC has to itself.
  EXPECT_EQ(text.str().find("  PC01\t"), std::string::npos) << "a treated PC needs no one";

  // The same for other tools, in ASCII: the counts, the outcomes grouped, the PCs to visit.
  std::ostringstream json;
  WriteFleetJson(fleet, summary, json);
  EXPECT_TRUE(
      std::all_of(json.str().begin(), json.str().end(), [](char c) { return (c & 0x80) == 0; }));
  const nlohmann::json document = nlohmann::json::parse(json.str());
  EXPECT_EQ(document["pcs_reported"], 5);
  EXPECT_EQ(document["pcs_by_state"]["failed"], 2);
  EXPECT_EQ(document["products_by_state"]["treated"], 2);
  EXPECT_EQ(document["stale"], nlohmann::json::array({"PC03"}));
  std::vector<std::string> needing;
  for (const auto& pc : document["pcs_needing_someone"]) needing.push_back(pc["computer_name"]);
  // PC01 is treated and PC04 not affected, so both are left out. The two checks below pick entries
  // by position and depend on this order.
  EXPECT_EQ(needing, (std::vector<std::string>{"PC02", "PC03", "PC05"}));
  EXPECT_EQ(document["pcs_needing_someone"][0]["run_id"], "20261217-161200-4f9c2a");
  // The parser gives strings back as UTF-8, whatever escapes the file used, so the Japanese text
  // compares directly.
  EXPECT_EQ(document["pcs_needing_someone"][2]["reason"], "ログを準備できませんでした。");
  // The groups are searched because the test sets no order for them; product, state and count must
  // all match in the same group.
  bool sign_in_grouped = false;
  for (const auto& group : document["outcomes"]) {
    sign_in_grouped = sign_in_grouped || (group["product"] == "給与XJ" &&
                                          group["state"] == "needs-sign-in" && group["pcs"] == 1);
  }
  EXPECT_TRUE(sign_in_grouped) << document["outcomes"].dump();
}

// What a PC reports is text to show, never markup or a formula.
TEST(FleetTables, ReportTextNeverBecomesMarkupOrAFormula) {
  // A comma, a quote or a line break puts the cell in quotes, with inner quotes doubled. A leading
  // =, +, - or @ gets an apostrophe so that a spreadsheet shows it as text. The HYPERLINK cell
  // needs both, and its apostrophe stands inside the quotes.
  const std::pair<std::string, std::string> cells[] = {
      {"会計XJ", "会計XJ"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@SUM(A1)", "'@SUM(A1)"},
  };
  for (const auto& [text, cell] : cells) EXPECT_EQ(CsvCell(text), cell) << text;
  EXPECT_EQ(HtmlText("<b onclick='x'>&\"</b>"),
            "&lt;b onclick=&#39;x&#39;&gt;&amp;&quot;&lt;/b&gt;");

  // Markup goes in at three places that end up on the page: the product name, the computer name
  // and the label of the share.
  tools::ProductOutcome hostile = kFailed;
  hostile.name = u"<script>alert(1)</script>";
  std::string why;
  Fleet fleet;
  fleet.reports.push_back(
      {*tools::ParseRunReport(ReportOf(u"PC<1>", "2026-12-17T07:00:00Z", {hostile}), &why), ""});
  std::ostringstream html, csv;
  WriteFleetHtml(fleet, Summarize(fleet, std::nullopt), {"2026-12-17T08:00:00Z", "<i>share</i>"},
                 html);
  // The rows' data and the page's own script are the only script elements, the policy runs
  // the script alone, and the hostile name is text in the tables and in the data.
  const auto starts_at = [&](std::size_t at, std::string_view text) {
    // If the search before found nothing, compare throws std::out_of_range for that position, and
    // the test fails there.
    return html.str().compare(at, text.size(), text) == 0;
  };
  const std::size_t data = html.str().find("<script");
  EXPECT_TRUE(starts_at(data, "<script type=\"application/json\" id=\"pcs-data\">["));
  // Each search begins one past the last hit, so the three together show that there are exactly
  // two script elements, data first.
  const std::size_t script = html.str().find("<script", data + 1);
  EXPECT_TRUE(starts_at(script, "<script>(function "));
  EXPECT_EQ(html.str().find("<script", script + 1), std::string::npos);
  EXPECT_EQ(html.str().find("</script>", data), html.str().find("</script>", data + 1));
  // This sequence would appear if the name were written unescaped, in the tables or in the data.
  EXPECT_EQ(html.str().find("alert(1)</"), std::string::npos);
  // The form for the tables, where the browser turns the entities back into text.
  EXPECT_NE(html.str().find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  // The form for the data: entities are not decoded inside a script element, so the angle brackets
  // are JSON escapes, which also keep the name from closing the element.
  EXPECT_NE(html.str().find("\\u003cscript\\u003ealert(1)\\u003c/script\\u003e"),
            std::string::npos);
  EXPECT_NE(html.str().find("&lt;i&gt;share&lt;/i&gt;"), std::string::npos);
  // The match stops before the hash itself, so a change to the page's script does not break this
  // check.
  EXPECT_NE(
      html.str().find(
          "Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
          "script-src 'sha256-"),
      std::string::npos);
  WriteFleetCsv(fleet, Summarize(fleet, std::nullopt), csv);
  // rfind with position 0 looks only at the start of the text. The literal is split after \xBF
  // because the c of computer_name is a hexadecimal digit and would be read as part of the escape.
  EXPECT_EQ(csv.str().rfind("\xEF\xBB\xBF"
                            "computer_name,",
                            0),
            0u);
  // Angle brackets mean nothing in CSV, so both names appear as reported and without quotes.
  EXPECT_NE(
      csv.str().find("\r\nPC<1>,taro,10.0.19045,64,2026-12-17T07:00:00Z,no,0,yes,failed,<script>"),
      std::string::npos)
      << csv.str();
}

}  // namespace
}  // namespace brevark::fleet
