// The tools as a support engineer runs them, as processes over a machine directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <regex>

#include "core/app/brevark_dlg.h"
#include "core/app/dialog_steps.h"
#include "platform/common/reg_file.h"
#include "tests/fakes/fake_window.h"
#include "tests/support/machine_builder.h"
#include "tests/support/other_user.h"
#include "tests/support/run_machine.h"
#include "tests/support/run_process.h"
#include "tests/support/sample_machines.h"
#include "tests/support/temp_dir.h"
#include "text/codepage.h"

namespace brevark::tools {
namespace {

using testing::ReadFile;
using testing::RunProcess;
using testing::TempDir;
using testing::Utf16LeBytes;
using testing::WriteFile;

// The program paths and the fixture directory come in as macros at compile time, so the tests
// start the built binaries and never link the tools themselves.
const std::string kReg = BREVARK_REG_PROGRAM;
// The database tests also paste this path unquoted into a shell command, so it must hold no blanks
// or shell characters.
const std::string kReport = BREVARK_REPORT_PROGRAM;
const std::filesystem::path kFixtures = BREVARK_FIXTURE_DIR;

// GoogleTest builds a new fixture object for each test, so each one has its own empty machine
// directory. The tools learn of it only through BREVARK_MACHINE.
class ToolsTest : public ::testing::Test {
 protected:
  // Returned by value, so a test can add DISPLAY or ODBCSYSINI to its own copy without changing
  // what another run sees.
  std::map<std::string, std::string> Env() const {
    return {{"BREVARK_MACHINE", dir_.path().string()}};
  }
  TempDir dir_;
  // Must stay below dir_: members are initialised in the order of their declaration, and this one
  // reads dir_. Only the path is made here; the file exists once a test writes it.
  std::filesystem::path registry_ = dir_.path() / "registry.reg";
};

TEST_F(ToolsTest, RegAppliesTheCommandsInOneReplacement) {
  const std::string before = Utf16LeBytes(
      u"Windows Registry Editor Version "
      u"5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SNAC]\r\n"
      u"\"InstalledVersion\"=\"10.0.0.0\"\r\n",
      true);
  WriteFile(registry_, before);
  const auto result = RunProcess(kReg,
                                 {"/c reg add HKLM\\SOFTWARE\\Microsoft\\SNAC /v _InstalledVersion "
                                  "/t REG_SZ /d \"10.0.0.0\" /f"
                                  " & reg add HKLM\\SOFTWARE\\Microsoft\\SNAC /v InstalledVersion "
                                  "/t REG_SZ /d \"0.0.0.0\" /f"},
                                 Env());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const auto report = RunProcess(kReport, {"--registry", "HKLM\\SOFTWARE\\Microsoft\\SNAC"}, Env());
  EXPECT_EQ(report.exit_code, 0);
  EXPECT_EQ(report.out,
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SNAC]\n"
            "\"InstalledVersion\" REG_SZ 0.0.0.0\n"
            "\"_InstalledVersion\" REG_SZ 10.0.0.0\n");
  EXPECT_EQ(ReadFile(registry_).substr(0, 2), "\xFF\xFE");  // still UTF-16
}

// A refusal has three parts: an exit code that is not zero, the word "refused" on standard error,
// and a registry file that is the same byte for byte.
TEST_F(ToolsTest, RegRefusesAndLeavesTheFileUntouched) {
  const std::string before = "Windows Registry Editor Version 5.00\r\n";
  WriteFile(registry_, before);
  // Each string departs from the accepted form in one way: another root key, another value type, a
  // pipe, a missing /f, a second command that is not reg add, and a root with no key name after
  // it. The fifth begins with a valid command, so nothing may be written before the whole line has
  // been accepted.
  for (const std::string parameters :
       {"/c reg add HKCU\\Software\\X /v N /t REG_SZ /d \"1\" /f",
        "/c reg add HKLM\\SOFTWARE\\X /v N /t REG_DWORD /d 1 /f",
        "/c reg add HKLM\\SOFTWARE\\X /v N /t REG_SZ /d \"1\" /f | calc",
        "/c reg add HKLM\\SOFTWARE\\X /v N /t REG_SZ /d \"1\"",
        "/c reg add HKLM\\SOFTWARE\\X /v N /t REG_SZ /d \"1\" /f & del C:\\boot.ini",
        "/c reg add HKLM\\\\ /v N /t REG_SZ /d \"1\" /f"}) {
    const auto result = RunProcess(kReg, {parameters}, Env());
    EXPECT_NE(result.exit_code, 0) << parameters;
    EXPECT_NE(result.err.find("refused"), std::string::npos) << result.err;
    // Compared inside the loop, so a changed file is reported with the command that changed it,
    // and the next command starts from the same content.
    EXPECT_EQ(ReadFile(registry_), before);
  }
  // The command below has the accepted form, so only the file can be the reason for the failure.
  // Content that cannot be read as an export must not be replaced by a fresh one.
  WriteFile(registry_, "garbage that is no export");
  const auto garbage =
      RunProcess(kReg, {"/c reg add HKLM\\SOFTWARE\\X /v N /t REG_SZ /d \"1\" /f"}, Env());
  EXPECT_NE(garbage.exit_code, 0);
  EXPECT_EQ(ReadFile(registry_), "garbage that is no export");
}

// A REGEDIT4 export stores its text in an ANSI code page instead of UTF-16, so a character outside
// that code page has no bytes it could be written as.
TEST_F(ToolsTest, RegRefusesWhatARegedit4FileCannotHold) {
  const std::string before = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\n\"A\"=\"1\"\r\n";
  WriteFile(registry_, before);
  const auto emoji =
      RunProcess(kReg, {"/c reg add HKLM\\SOFTWARE\\X /v Emoji /t REG_SZ /d \"ü😀\" /f"}, Env());
  // The exit code tells the causes apart: 3 for text the file cannot hold, 5 for a file the user
  // may not write, 2 for a wrong option.
  EXPECT_EQ(emoji.exit_code, 3);
  EXPECT_NE(emoji.err.find("code page 932"), std::string::npos) << emoji.err;
  EXPECT_EQ(emoji.out, "");
  // Writing '?' for the missing characters would change the value without a word, so the whole
  // command is dropped and the file stays as it was.
  EXPECT_EQ(ReadFile(registry_), before);
  // What code page 932 has is written in it.
  const auto japanese =
      RunProcess(kReg, {"/c reg add HKLM\\SOFTWARE\\X /v Name /t REG_SZ /d \"髙橋①\" /f"}, Env());
  EXPECT_EQ(japanese.exit_code, 0) << japanese.err;
  // 髙 is FB FC, 橋 is 8B B4 and ① is 87 40. The first and the last are vendor extensions of code
  // page 932, so a conversion through plain Shift_JIS would fail here.
  EXPECT_NE(ReadFile(registry_).find("\"Name\"=\"\xFB\xFC\x8B\xB4\x87\x40\""), std::string::npos);
}

// brevark-reg replaces registry.reg as the profile files are replaced: who may use the file
// stays as it was, and a file the user may not write is not replaced.
TEST_F(ToolsTest, RegKeepsTheFilesOwnerAndRightsAndRefusesAFileItMayNotWrite) {
  if (!testing::CanBecomeOtherUser()) GTEST_SKIP() << "needs root to become another user";
  const std::string before = "Windows Registry Editor Version 5.00\r\n";
  WriteFile(registry_, before);
  testing::GiveToOtherUser(registry_);
  ::chmod(registry_.c_str(), 0640);
  const std::string command = "/c reg add HKLM\\SOFTWARE\\X /v N /t REG_SZ /d \"1\" /f";
  ASSERT_EQ(RunProcess(kReg, {command}, Env()).exit_code, 0);
  struct stat info {};
  ASSERT_EQ(::stat(registry_.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, testing::OtherUserId());
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  ASSERT_EQ(::chown(registry_.c_str(), 0, 0), 0);
  ::chmod(registry_.c_str(), 0644);
  testing::LetEveryoneReach(dir_.path());
  const std::string now = ReadFile(registry_);
  const auto refused =
      RunProcess("/usr/sbin/runuser", {"-u", "nobody", "--", kReg, command}, Env());
  EXPECT_EQ(refused.exit_code, 5) << refused.err;
  EXPECT_EQ(ReadFile(registry_), now);
}

TEST_F(ToolsTest, ReportPrintsVersionsOfTheFixtures) {
  const auto exe =
      RunProcess(kReport, {"--file-version", (kFixtures / "app32.exe").string()}, Env());
  EXPECT_EQ(exe.exit_code, 0);
  EXPECT_EQ(exe.err, "");
  // The old spelling still works, for one release, and says it is going.
  const auto old = RunProcess(kReport, {"--version", (kFixtures / "app32.exe").string()}, Env());
  EXPECT_EQ(old.out, exe.out);
  EXPECT_EQ(old.err, "brevark-report: --version FILE is deprecated; use --file-version FILE\n");
  EXPECT_NE(exe.out.find("FileVersion: 5.1.3.7\n"), std::string::npos) << exe.out;
  EXPECT_NE(exe.out.find("ProductName: 会計XJ ５クライアント\n"), std::string::npos) << exe.out;

  const auto dll =
      RunProcess(kReport, {"--file-version", (kFixtures / "lib64.dll").string()}, Env());
  EXPECT_NE(dll.out.find("FileVersion: 12.34.56.0\nProductName: KXL Library\n"), std::string::npos);

  const auto none =
      RunProcess(kReport, {"--file-version", (kFixtures / "noversion.exe").string()}, Env());
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_NE(none.out.find("[-201]"), std::string::npos);

  // A Windows path of the machine.
  WriteFile(dir_.path() / "drives/c/Corvel/app.exe", ReadFile(kFixtures / "app32.exe"));
  const auto windows = RunProcess(kReport, {"--file-version", "c:\\corvel\\APP.EXE"}, Env());
  EXPECT_NE(windows.out.find("FileVersion: 5.1.3.7"), std::string::npos) << windows.out;
  const auto missing = RunProcess(kReport, {"--file-version", "C:\\Corvel\\none.exe"}, Env());
  EXPECT_NE(missing.out.find("[-101]"), std::string::npos);
}

// The options every command-line user types by habit, and a wrong one.
TEST_F(ToolsTest, EveryToolAnswersHelpAndVersionAndRefusesAWrongOption) {
  const std::pair<std::string, int> tools[] = {{"brevark-report", 2},
                                               {"brevark-run", 3},
                                               {"brevark-undo", 3},
                                               {"brevark-reg", 2},
                                               {"brevark-fleet", 2}};
  for (const auto& [name, could_not_start] : tools) {
    const std::string program = std::string(BREVARK_PROGRAM_DIR) + "/" + name;
    const auto help = RunProcess(program, {"--help"}, Env());
    EXPECT_EQ(help.exit_code, 0) << name;
    EXPECT_EQ(help.out.rfind("usage: " + name, 0), 0u) << name << ": " << help.out;
    EXPECT_EQ(help.err, "") << name;
    const auto short_help = RunProcess(program, {"-h"}, Env());
    EXPECT_EQ(short_help.exit_code, 0) << name;
    EXPECT_EQ(short_help.out, help.out) << name;
    const auto version = RunProcess(program, {"--version"}, Env());
    EXPECT_EQ(version.exit_code, 0) << name;
    EXPECT_TRUE(
        std::regex_match(version.out, std::regex(name + " [0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.out;
    // What is wrong, in one line; brevark-run's summary line still ends its stdout.
    const auto wrong = RunProcess(program, {"--no-such-option"}, Env());
    EXPECT_EQ(wrong.exit_code, could_not_start) << name;
    EXPECT_EQ(wrong.err,
              name + ": unknown option --no-such-option; " + name + " --help lists them\n");
    if (name == "brevark-run") {
      EXPECT_TRUE(std::regex_match(
          wrong.out, std::regex("brevark-run: [^:]+: could not start; unknown option "
                                "--no-such-option; run [0-9]{8}-[0-9]{6}-[0-9a-f]{6}\n")))
          << wrong.out;
    } else {
      EXPECT_EQ(wrong.out, "") << name;
    }
  }
  // A value left out is named as such.
  const auto missing =
      RunProcess(std::string(BREVARK_PROGRAM_DIR) + "/brevark-run", {"-y", "--credentials"}, Env());
  EXPECT_EQ(missing.exit_code, 3);
  EXPECT_EQ(missing.err,
            "brevark-run: --credentials needs a value; brevark-run --help lists them\n");
}

// The window's program answers without a display, and says so instead of aborting when
// it would need one.
TEST_F(ToolsTest, TheWindowAnswersHelpAndVersionWithoutADisplay) {
  const std::string program = std::string(BREVARK_PROGRAM_DIR) + "/brevark";
  auto environment = Env();
  environment.insert({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}});
  const auto help = RunProcess(program, {"--help"}, environment);
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.out.rfind("usage: brevark\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  const auto version = RunProcess(program, {"--version"}, environment);
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(
      std::regex_match(version.out, std::regex("brevark [0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.out;
  const auto window = RunProcess(program, {}, environment);
  EXPECT_EQ(window.exit_code, 2);
  EXPECT_EQ(window.err.rfind("brevark: no display to show the window on", 0), 0u) << window.err;
  const auto wrong = RunProcess(program, {"--no-such-option"}, environment);
  EXPECT_EQ(wrong.exit_code, 2);
  EXPECT_EQ(wrong.err.rfind("usage: brevark\n", 0), 0u) << wrong.err;
}

TEST_F(ToolsTest, ReportOnAMissingMachineIsAnEmptyMachine) {
  // The directory named here is never created. The key is also given without a root, and the
  // output below shows it taken under HKEY_LOCAL_MACHINE.
  const auto result = RunProcess(kReport, {"--registry", "SOFTWARE"},
                                 {{"BREVARK_MACHINE", (dir_.path() / "absent").string()}});
  // An absent key is an answer and not a breakdown: exit code 1 and a line on standard output,
  // with nothing on standard error.
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n(key absent) [2]\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(ToolsTest, ReportListsEveryProductAndWhyEntriesWereDropped) {
  testing::MachineBuilder machine(dir_.path());
  testing::BuildEveryForm(machine);
  const auto result = RunProcess(kReport, {"--products"}, Env());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string& out = result.out;
  EXPECT_NE(out.find("Products (3):\n[0] 会計XJ ネットワーク\n  szHead: KS\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("[1] 給与XJ\n  szHead: KY\n"), std::string::npos);
  EXPECT_NE(out.find("[2] 販売XJ\n  szHead: KZ\n"), std::string::npos);
  EXPECT_NE(out.find("  szSqlServer: NAS01\n"), std::string::npos);
  EXPECT_NE(out.find("  szSqlServer: SRV01\\INST\n"), std::string::npos);
  EXPECT_NE(out.find("  szVersion: 4.05.100\n  wVerMajor: 4\n  wVerMinor: 5\n  wVerBuild: 100\n"
                     "  nRole: 2\n  nSuper: 1\n"),
            std::string::npos);
  EXPECT_NE(out.find("  nForm: 3\n"), std::string::npos);
  EXPECT_NE(out.find("  bEnabled: 1\n"), std::string::npos);
  EXPECT_NE(
      out.find(
          "Dropped App Paths entries (2):\n  NOPATH.EXE: no Path value\n"
          "  C:\\Corvel\\KY\\BIN\\KX.EXE: the client record of a network product found twice\n"),
      std::string::npos)
      << out;
}

TEST_F(ToolsTest, ReportShowsTheSettingsFileStoredAndWidened) {
  WriteFile(dir_.path() / "machine.ini", "[System]\r\nComputerName=PC01\r\n");
  WriteFile(dir_.path() / "drives/c/ProgramData/TARNIK/Linkwright/Setting.ini",
            "[Settings]\r\nCount=1\r\n[Setting_0]\r\nSQLServer=localhost\r\nDriver=SQL Server\r\n");
  WriteFile(dir_.path() / "drives/c/ProgramData/TARNIK/BrevarkBackup/Setting-20221205-090530.ini",
            "x");
  const auto result = RunProcess(kReport, {"--settings"}, Env());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out,
            "Settings file: C:\\ProgramData\\TARNIK\\Linkwright\\Setting.ini\n"
            "As stored (1):\n"
            "  [0] server=localhost instance= driver=SQL Server protocol=\n"
            "As the program reads it, local servers widened (4):\n"
            "  [0] server=(local) instance= driver=SQL Server protocol=\n"
            "  [1] server=PC01 instance= driver=SQL Server protocol=\n"
            "  [2] server=. instance= driver=SQL Server protocol=\n"
            "  [3] server=localhost instance= driver=SQL Server protocol=\n"
            "Copies kept before changes, in C:\\ProgramData\\TARNIK\\BrevarkBackup (1):\n"
            "  Setting-20221205-090530.ini\n");
}

TEST_F(ToolsTest, ReportListsTheInstalledDriversInOrder) {
  // The sections are not in alphabetical order, so a sorted list would fail. Two of the libraries
  // have no usable path, which shows that the list comes from the section names and does not check
  // the files.
  WriteFile(dir_.path() / "odbc/odbcinst.ini",
            "[SQL Server]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n\n"
            "[ドライバー 1]\nDriver=/nowhere.so\n\n[ODBC Driver 17 for SQL Server]\nDriver=x.so\n");
  const auto result = RunProcess(kReport, {"--drivers"}, Env());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "SQL Server\nドライバー 1\nODBC Driver 17 for SQL Server\n");
}

TEST_F(ToolsTest, AMachineWithoutDriversListsNoneOfTheHosts) {
  // A second directory plays the configuration of the host. The machine itself has no
  // odbcinst.ini.
  TempDir host;
  WriteFile(host.path() / "odbcinst.ini", "[Host Driver]\nDriver=/usr/lib/host.so\n");
  auto environment = Env();
  // unixODBC looks for odbcinst.ini in the directory this variable names, so a tool that left it
  // in force would print "Host Driver" and the empty output expected below would fail.
  environment["ODBCSYSINI"] = host.path().string();  // the host's own configuration
  const auto result = RunProcess(kReport, {"--drivers"}, environment);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "");
}

// A product on the test database server, signing in with its own accounts.
void BuildDatabaseProduct(const std::filesystem::path& root) {
  testing::MachineBuilder machine(root);
  testing::MachineBuilder::Product product = testing::StandAloneProduct();
  product.fixture = "app32.exe";  // five clients: a network product
  product.head = u"XX";
  product.server_name = u"localhost";
  product.server_long_path = u"C:\\Corvel\\KX";
  machine.AddProduct(product);
  machine.Program(u"C:\\Corvel\\KX\\BIN\\KXL.dll", "kxl_3.dll");
  machine.File(u"C:\\Corvel\\KX\\SETUP\\Setup.ini", "[SQL]\r\nSERVER=\r\n[LOGIN]\r\nMODE=1\r\n");
  machine.Build();
  std::string drivers;
  for (const char* name : {"SQL Server", "SQL Native Client", "SQL Server Native Client 10.0",
                           "ODBC Driver 17 for SQL Server"}) {
    drivers +=
        std::string("[") + name + "]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n\n";
  }
  WriteFile(root / "odbc/odbcinst.ini", drivers);
}

TEST_F(ToolsTest, ReportTestsAProductsConnectionThroughEachCandidate) {
  if (std::getenv("BREVARK_TEST_DATABASE") == nullptr) GTEST_SKIP() << "no test database";
  BuildDatabaseProduct(dir_.path());
  WriteFile(dir_.path() / "answers", "kx_user\nkx-pass\n");
  const auto result = RunProcess(
      "/bin/sh", {"-c", kReport + " --test 0 < " + (dir_.path() / "answers").string()}, Env());
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("ODBC Driver 17 for SQL Server: [0]\n  connected\n"
                            "SQL Server Native Client 10.0: [0]\n  connected\n"
                            "SQL Native Client: [0]\n  connected\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find("kx-pass"), std::string::npos);

  WriteFile(dir_.path() / "answers", "kx_user\nwrong\n");
  const auto refused = RunProcess(
      "/bin/sh", {"-c", kReport + " --test 0 'SQL Server' < " + (dir_.path() / "answers").string()},
      Env());
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.out.find("SQL Server: [-101]\n  State : [08001]"), std::string::npos)
      << refused.out;
  EXPECT_NE(refused.out.find("likely cause: the login was refused"), std::string::npos)
      << refused.out;
  // Nothing was written: no log, no settings file.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "drives/c/ProgramData/TARNIK"));
}

// unixODBC's trace, in a fresh process, shows the string that reached the driver. It masks
// the start of PWD (up to the first ';'); the length and the rest show the whole braced
// value arrived and no attribute was added.
TEST_F(ToolsTest, TheDriverManagersTraceShowsTheStringThatReachedTheDriver) {
  if (std::getenv("BREVARK_TEST_DATABASE") == nullptr) GTEST_SKIP() << "no test database";
  BuildDatabaseProduct(dir_.path());
  const auto trace = dir_.path() / "odbc.trace";
  WriteFile(dir_.path() / "odbc/odbcinst.ini", "[ODBC]\nTrace=Yes\nTraceFile=" + trace.string() +
                                                   "\n\n" +
                                                   ReadFile(dir_.path() / "odbc/odbcinst.ini"));
  WriteFile(dir_.path() / "answers", "semi_user\na;UID=postgres;b\n");
  const auto result = RunProcess(
      "/bin/sh", {"-c", kReport + " --test 0 'SQL Server' < " + (dir_.path() / "answers").string()},
      Env());
  EXPECT_EQ(result.exit_code, 0) << result.out;
  const std::string sent =
      "DRIVER=SQL "
      "Server;Server=localhost;Trusted_Connection=No;UID=semi_user;PWD={a;UID=postgres;b};"
      "Database=XXCOMMON";
  const std::string traced = ReadFile(trace);
  EXPECT_NE(
      traced.find(
          "Str In = [DRIVER=SQL Server;Server=localhost;Trusted_Connection=No;UID=semi_user;PWD="),
      std::string::npos)
      << traced.substr(0, 1500);
  EXPECT_NE(traced.find(
                "UID=postgres;b};Database=XXCOMMON][length = " + std::to_string(sent.size()) + "]"),
            std::string::npos)
      << traced.substr(0, 1500);
}

// The report the tool prints is the log section a real start writes, then the assessment.
TEST_F(ToolsTest, ReportPrintsWhatAStartLogsAndTheAssessment) {
  std::string ini = testing::RunMachineIni();
  ini.insert(ini.find("\r\n") + 2, "LocalTime=2022-12-05 09:05:30\r\n");  // in [System]
  testing::TestApp machine(ini);
  testing::MachineBuilder builder(machine.root());
  testing::AddRunProduct(builder, {.display_name = u"会計XJ 〜"});
  builder.Build();
  testing::WriteSettings(machine, {{u"localhost", u"SQL Server"}, {u"SRV\"01", u"C:\\x"}});
  testing::RegisterOdbcDrivers({u"SQL Server", u"SQL Server Native Client 10.0"});
  testing::FakeWindow window;
  app::BrevarkSteps steps;
  app::CBrevarkDlg dialog(machine.app(), window, steps);
  ASSERT_TRUE(dialog.OnInitDialog());
  std::string logged = text::ToUtf8(
      text::FromCp932(ReadFile(machine.Host(u"C:\\ProgramData\\TARNIK\\Brevark\\Log.txt"))));
  for (std::size_t at; (at = logged.find("\r\n")) != std::string::npos;)
    logged.replace(at, 2, "\n");

  const std::map<std::string, std::string> env{{"BREVARK_MACHINE", machine.root().string()}};
  const std::string log_before =
      ReadFile(machine.Host(u"C:\\ProgramData\\TARNIK\\Brevark\\Log.txt"));
  const auto result = RunProcess(kReport, {}, env);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The log got '?' for what code page 932 cannot hold; standard output the real character.
  std::string printed = result.out;
  const std::size_t wave = printed.find("〜");
  ASSERT_NE(wave, std::string::npos);
  printed.replace(wave, std::string("〜").size(), "?");
  // Each start has its own id: the tool's and the window's differ in it alone.
  const std::regex run_id("実行ID\\[[0-9]{8}-[0-9]{6}-[0-9a-f]{6}\\]");
  ASSERT_TRUE(std::regex_search(logged, run_id)) << logged;
  logged = std::regex_replace(logged, run_id, "実行ID[]");
  printed = std::regex_replace(printed, run_id, "実行ID[]");
  ASSERT_GE(printed.size(), logged.size());
  EXPECT_EQ(printed.substr(0, logged.size()), logged);
  EXPECT_EQ(printed.substr(logged.size()),
            "Assessment:\n[0] 会計XJ 〜\n  library level: 2\n  fixed by version: no\n"
            "  effective driver: SQL Server\n  affected: yes\n  pass: 2\n"
            "  candidates: ODBC Driver 17 for SQL Server (missing); SQL Server Native Client 10.0 "
            "(installed); SQL Native Client (missing);\n");
  // The tool wrote nothing to the log.
  EXPECT_EQ(ReadFile(machine.Host(u"C:\\ProgramData\\TARNIK\\Brevark\\Log.txt")), log_before);

  const auto json_result = RunProcess(kReport, {"--json"}, env);
  EXPECT_EQ(json_result.exit_code, 0);
  const nlohmann::json document = nlohmann::json::parse(json_result.out);
  EXPECT_EQ(document["format"], "brevark-report/1");
  EXPECT_EQ(document["start_time"]["minute"], 5);
  ASSERT_EQ(document["products"].size(), 1u);
  EXPECT_EQ(document["products"][0]["display_name"], "会計XJ 〜");
  EXPECT_EQ(document["products"][0]["affected"], true);
  EXPECT_EQ(document["products"][0]["candidates"][1]["installed"], true);
  EXPECT_EQ(document["settings"][1]["server"], "SRV\"01");
  EXPECT_EQ(document["settings"][1]["driver"], "C:\\x");
  EXPECT_EQ(document["drivers"], nlohmann::json({"SQL Server", "SQL Server Native Client 10.0"}));
  EXPECT_TRUE(document["snac_installed_version"].is_null());
  testing::RegisterOdbcDrivers({});
}

}  // namespace
}  // namespace brevark::tools
