/*
 * Checks how a start folder is cut from a file's path, and what a shell start returns, through a
 * fake shell whose kept requests show what was asked for.
 */
#include "core/common/shell_run.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_shell.h"
#include "tests/fakes/fake_window.h"

namespace brevark::odbcenv {
namespace {

TEST(ShellRun, StartsInTheFilesFolder) {
  // The folder runs through the last backslash or colon, which stays on it, and a doubled
  // backslash inside the path is kept. A bare name has no folder.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"C:\\ProgramData\\TARNIK\\Brevark", u"C:\\ProgramData\\TARNIK\\"},
      {u"D:\\Tool\\\\ODBC\\ODBC17\\x64\\msodbcsql.msi", u"D:\\Tool\\\\ODBC\\ODBC17\\x64\\"},
      {u"cmd.exe", u""},
      {u"C:file.txt", u"C:"},
      {u"\\\\SRV\\share\\setup.exe", u"\\\\SRV\\share\\"},
      {u"C:\\" + std::u16string(300, u'a') + u"\\x", u""},  // longer than the runtime takes
  };
  for (const auto& [file, folder] : cases) EXPECT_EQ(common::WorkingFolderOf(file), folder);
}

TEST(ShellRun, ReportsStartedAndEndedOnly) {
  testing::FakeShell shell;
  testing::FakeWindow window;
  // Absent parameters reach the shell as empty text, not as a missing value.
  EXPECT_EQ(common::ShellRun(shell, window, u"open", u"C:\\Logs", std::nullopt, false), 1);
  ASSERT_EQ(shell.requests.size(), 1u);
  EXPECT_EQ(shell.requests[0].verb, u"open");
  EXPECT_EQ(shell.requests[0].working_folder, u"C:\\");
  EXPECT_EQ(shell.requests[0].parameters, u"");
  // Asked to wait, with no process handed back: there is nothing to wait on.
  EXPECT_EQ(common::ShellRun(shell, window, u"open", u"C:\\Logs", std::nullopt, true), 0);
  // A refused start gives 0 too, though the request was made with its parameters.
  shell.starts = false;
  EXPECT_EQ(common::ShellRun(shell, window, u"runas", u"cmd.exe", u"/c x", true), 0);
  EXPECT_EQ(shell.requests.back().parameters, u"/c x");
}

}  // namespace
}  // namespace brevark::odbcenv
