/*
 * Puts the application on the real platform with two parts replaced: the clock is fixed and ODBC
 * goes through a recorder. TestApp makes a temporary folder, has the machine's facts written there
 * and starts a MachinePlatform on it, whose Ports mix the platform's own parts with the two
 * replacements. FixedClockFacts answers from the stated_facts file where that has a value, and
 * otherwise from the platform.
 */
#include "tests/support/test_app.h"

#include "platform/common/profile_document.h"
#include "text/letters.h"

namespace brevark::testing {
namespace {

bool FitInto(std::u16string value, std::size_t capacity, std::u16string* out) {
  // The capacity counts a terminating null: PC01 needs 5, and with 4 this returns false and leaves
  // *out as it was.
  if (value.size() + 1 > capacity || out == nullptr) return false;
  *out = std::move(value);
  return true;
}

}  // namespace

std::optional<std::u16string> FixedClockFacts::Stated(std::u16string_view key) const {
  // The file is read anew for each question, so a change to it shows in the next answer.
  if (stated_facts.empty() || !std::filesystem::exists(stated_facts)) return std::nullopt;
  const auto ini = platform::ProfileDocument::Parse(ReadFile(stated_facts));
  const auto value = ini.Find(u"System", key);
  // An empty value counts as not stated, and the platform answers instead.
  if (!value || value->empty()) return std::nullopt;
  return std::u16string(*value);
}

bool FixedClockFacts::ComputerName(std::size_t capacity, std::u16string* name) {
  if (auto stated = Stated(u"ComputerName")) return FitInto(std::move(*stated), capacity, name);
  return real_.ComputerName(capacity, name);
}

bool FixedClockFacts::UserName(std::size_t capacity, std::u16string* name) {
  if (auto stated = Stated(u"UserName")) return FitInto(std::move(*stated), capacity, name);
  return real_.UserName(capacity, name);
}

std::u16string FixedClockFacts::WindowsFolder() {
  // The argument of value_or is evaluated either way, so the platform is asked even when the
  // folder is stated.
  return Stated(u"WindowsDirectory").value_or(real_.WindowsFolder());
}

bool FixedClockFacts::Is64BitWindows() {
  // A stated value decides alone: "0", or any word but these three, means false without asking the
  // platform.
  if (const auto stated = Stated(u"Is64Bit")) {
    return text::EqualsNoCase(*stated, u"1") || text::EqualsNoCase(*stated, u"yes") ||
           text::EqualsNoCase(*stated, u"true");
  }
  return real_.Is64BitWindows();
}

std::vector<std::u16string> AllTestDrivers() {
  return {u"SQL Server", u"SQL Native Client", u"SQL Server Native Client 10.0",
          u"ODBC Driver 17 for SQL Server"};
}

// Members are initialised in the order the class declares them. platform_ must stay first, since
// the others take their parts from it, and ports_ last, since it refers to *facts_ and *odbc_.
MachinePlatform::MachinePlatform(const std::filesystem::path& root)
    : platform_(StartPlatform(root)),
      facts_(std::make_unique<FixedClockFacts>(platform_->ports().system,
                                               platform::LocalTime{2022, 12, 5, 9, 5, 30})),
      odbc_(std::make_unique<RecordingOdbc>(platform_->ports().odbc)),
      ports_{platform_->ports().registry,
             platform_->ports().profiles,
             platform_->ports().files,
             platform_->ports().versions,
             *facts_,
             platform_->ports().shell,
             platform_->ports().log,
             *odbc_,
             platform_->ports().run_lock} {
#ifdef _WIN32
  facts_->stated_facts = root / "machine.ini";
#endif
}

// dir_ is declared first, so the folder exists before the platform starts and goes only after the
// application and platform are destroyed. PrepareMachine returns the root once the facts are
// written, which puts them in place before StartPlatform runs.
TestApp::TestApp(const std::string& machine_ini)
    : platform_(PrepareMachine(dir_.path(), machine_ini)),
      app_(std::make_unique<app::CBrevarkApp>(platform_.ports())) {}

void TestApp::SetProgramFile(const std::filesystem::path& host_file) {
  platform_.facts().program_path = WindowsPathOfHostFile(root(), host_file);
}

}  // namespace brevark::testing
