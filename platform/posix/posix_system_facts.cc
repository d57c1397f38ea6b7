#include "platform/posix/posix_system_facts.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "platform/posix/file_io.h"
#include "text/codepage.h"
#include "text/letters.h"

namespace brevark::platform::posix {
namespace {

bool FitInto(std::u16string value, std::size_t capacity, std::u16string* out) {
  // One place is kept for the terminating null: a name of 15 characters needs a capacity of 16. On
  // failure *out is left as it was.
  if (value.size() + 1 > capacity || out == nullptr) return false;
  *out = std::move(value);
  return true;
}

}  // namespace

PosixSystemFacts::PosixSystemFacts(const Machine& machine) : machine_(machine) {
  if (const auto bytes = ReadWholeFile(machine.MachineIni())) {
    machine_ini_ = ProfileDocument::Parse(*bytes);
  }
}

std::optional<std::u16string> PosixSystemFacts::Stated(std::u16string_view key) const {
  const auto value = machine_ini_.Find(u"System", key);
  // An entry with nothing after the equals sign counts as not stated, so the caller's fallback
  // applies.
  if (!value || value->empty()) return std::nullopt;
  return std::u16string(*value);
}

bool PosixSystemFacts::ComputerName(std::size_t capacity, std::u16string* name) {
  if (auto stated = Stated(u"ComputerName")) return FitInto(std::move(*stated), capacity, name);
  if (host_name_.empty()) {
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return false;
    const std::string_view full(host);
    host_name_ = text::FromUtf8(full.substr(0, full.find('.')));
  }
  return FitInto(host_name_, capacity, name);
}

bool PosixSystemFacts::UserName(std::size_t capacity, std::u16string* name) {
  if (auto stated = Stated(u"UserName")) return FitInto(std::move(*stated), capacity, name);
  // The effective user is asked for, so a program running elevated reports the account it was
  // elevated to.
  const passwd* user = ::getpwuid(::geteuid());
  if (user == nullptr || user->pw_name == nullptr) return false;
  return FitInto(text::FromUtf8(user->pw_name), capacity, name);
}

std::u16string PosixSystemFacts::WindowsFolder() {
  return Stated(u"WindowsDirectory").value_or(u"C:\\Windows");
}

bool PosixSystemFacts::Is64BitWindows() {
  if (const auto stated = Stated(u"Is64Bit")) {
    // Whatever else is stated, such as "0", means no; the host is asked only when the entry is
    // missing or empty.
    return text::EqualsNoCase(*stated, u"1") || text::EqualsNoCase(*stated, u"yes") ||
           text::EqualsNoCase(*stated, u"true");
  }
  utsname host{};
  // Machine names such as x86_64 and aarch64 contain "64", while i686 does not.
  return ::uname(&host) == 0 && std::string_view(host.machine).find("64") != std::string::npos;
}

// The machine directory's [System] WindowsVersion; a machine that states none is of an
// unknown Windows.
std::u16string PosixSystemFacts::WindowsVersion() {
  return Stated(u"WindowsVersion").value_or(u"");
}

std::u16string PosixSystemFacts::ProgramPath() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::u16string() : machine_.WindowsPathOf(self);
}

LocalTime PosixSystemFacts::Now() {
  // A machine may fix its clock (LocalTime=2022-12-05 09:05:00), for tests and the demo.
  if (const auto stated = Stated(u"LocalTime")) {
    LocalTime fixed;
    const std::string text = text::ToUtf8(*stated);
    // Five fields are enough, so the seconds may be left out. Text that yields fewer is ignored
    // and the real clock is used. A fixed time does not advance between calls.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &fixed.year, &fixed.month, &fixed.day,
                    &fixed.hour, &fixed.minute, &fixed.second) >= 5) {
      return fixed;
    }
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0: 122 and 11 become 2022 and 12.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::u16string PosixSystemFacts::CommonAppDataFolder() { return u"C:\\ProgramData"; }

}  // namespace brevark::platform::posix
