// The shell port against real processes.
#include "platform/posix/posix_shell.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include "tests/support/hang_guard.h"
#include "tests/support/temp_dir.h"

namespace brevark::platform::posix {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Blocks until the process has ended. A poll that times out after 5 seconds returns 0 and the loop
// simply goes round again, so a process that never ends is not caught here. A poll error fails the
// assertion, which leaves this helper but not the calling test.
void WaitForEnd(StartedProcess& process) {
  while (!process.HasEnded()) {
    pollfd fd{process.exit_notifier().descriptor(), POLLIN, 0};
    ASSERT_GE(::poll(&fd, 1, 5000), 0);
  }
}

class PosixShellTest : public ::testing::Test {
 protected:
  void Program(const std::string& windows_relative, const std::string& body) {
    const auto path = dir_.path() / "drives/c" / windows_relative;
    WriteFile(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  TempDir dir_;
  Machine machine_{dir_.path()};
  PosixSystemFacts facts_{machine_};
};

TEST_F(PosixShellTest, RunsAnExecutableWithItsParametersInItsFolder) {
  // printf repeats its format for each argument, so the brackets show where one argument ends and
  // the next begins: "a b" in quotes must arrive as the single [a b].
  Program("Windows/tool.sh", "pwd > out.txt; printf '[%s]' \"$@\" >> out.txt\n");
  PosixShell shell(machine_, facts_);
  ShellResult result =
      shell.Execute(u"open", u"%SystemRoot%\\tool.sh", u"/q \"a b\" c", u"%windir%\\");
  ASSERT_TRUE(result.started);
  ASSERT_NE(result.process, nullptr);
  ASSERT_GE(result.process->exit_notifier().descriptor(), 0);
  WaitForEnd(*result.process);
  // The expected path is resolved because the temporary directory may be reached through a
  // symbolic link, and pwd is compared as text.
  const auto folder = std::filesystem::canonical(dir_.path() / "drives/c/Windows");
  EXPECT_EQ(ReadFile(folder / "out.txt"), folder.string() + "\n[/q][a b][c]");
}

TEST_F(PosixShellTest, TheNotifierWakesWhenTheProcessEnds) {
  // The program ends only once the test lets it: it waits for a line on a FIFO.
  const auto gate = dir_.path() / "gate";
  ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
  // The shell blocks while opening the FIFO for reading until some writer opens it, which keeps
  // the process alive for the checks in between.
  Program("gated.sh", "read line < '" + gate.string() + "'\n");
  PosixShell shell(machine_, facts_);
  ShellResult result = shell.Execute(u"runas", u"C:\\gated.sh", u"", u"C:\\");
  ASSERT_TRUE(result.started);
  pollfd fd{result.process->exit_notifier().descriptor(), POLLIN, 0};
  // A zero timeout only samples the descriptor: it must not be readable while the program still
  // runs.
  EXPECT_EQ(::poll(&fd, 1, 0), 0);
  EXPECT_FALSE(result.process->HasEnded());
  // Neither the FIFO write nor the endless poll below has a time limit of its own.
  const testing::HangGuard guard("the gated program's end");
  WriteFile(gate, "go\n");           // opening the FIFO waits for the program's end of it
  EXPECT_EQ(::poll(&fd, 1, -1), 1);  // woken by the end, not by a timer
  EXPECT_TRUE(result.process->HasEnded());
}

TEST_F(PosixShellTest, RefusesWhatCannotBeStarted) {
  Program("tool.sh", "exit 0\n");
  WriteFile(dir_.path() / "drives/c/readme.txt", "a document");
  PosixShell shell(machine_, facts_);
  EXPECT_FALSE(shell.Execute(u"open", u"C:\\missing.exe", u"", u"C:\\").started);
  // The file itself can be started, so this refusal is due to the verb alone.
  EXPECT_FALSE(shell.Execute(u"print", u"C:\\tool.sh", u"", u"C:\\").started);
  EXPECT_FALSE(shell.Execute(u"runas", u"C:\\readme.txt", u"", u"C:\\").started);
  EXPECT_FALSE(shell.Execute(u"open", u"relative.sh", u"", u"").started);
}

TEST_F(PosixShellTest, ADeclinedElevationStartsNothing) {
  Program("tool.sh", "touch ran\n");
  WriteFile(dir_.path() / "machine.ini", "[Elevation]\r\nAnswer=decline\r\n");
  // facts_ was built before machine.ini was written, so it cannot serve here.
  PosixSystemFacts facts(machine_);  // the machine's facts as they now stand
  PosixShell shell(machine_, facts);
  EXPECT_FALSE(shell.Execute(u"runas", u"C:\\tool.sh", u"", u"C:\\").started);
  // The same program starts under the other verb, so the refusal above came from the declined
  // elevation and not from the file.
  ShellResult open = shell.Execute(u"open", u"C:\\tool.sh", u"", u"C:\\");  // no elevation asked
  ASSERT_TRUE(open.started);
  WaitForEnd(*open.process);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "drives/c/ran"));
}

}  // namespace
}  // namespace brevark::platform::posix
