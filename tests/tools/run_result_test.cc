#include "tools/run/run_result.h"

#include <gtest/gtest.h>

#include <sstream>

namespace brevark::tools {
namespace {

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
  WriteRunText({{u"名前\n2行目", u"SQL Server", u"SQL Server", u"対策が必要です。", kRunStillAffected}}, true, true, out);
  EXPECT_EQ(out.str(), "treated:\n  名前\\n2行目\tSQL Server -> SQL Server\t対策が必要です。\t[1]\n");
}

// A run whose copy or record could not be kept says that undo cannot put it back.
TEST(WriteRun, SaysWhenUndoCannotPutTheRunBack) {
  const std::vector<ProductOutcome> products = {
      {u"会計XJ", u"SQL Server", u"SQL Server Native Client 10.0", u"対策済みです。", kRunDone}};
  for (const bool undoable : {true, false}) {
    std::ostringstream text, json;
    WriteRunText(products, true, undoable, text);
    WriteRunJson(products, true, undoable, kRunDone, json);
    EXPECT_EQ(text.str().find("warning: ") != std::string::npos, !undoable) << text.str();
    EXPECT_NE(json.str().find(undoable ? "\"undoable\": true" : "\"undoable\": false"), std::string::npos) << json.str();
  }
}

}  // namespace
}  // namespace brevark::tools
