#include "platform/posix/posix_shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/common/command_line.h"
#include "platform/common/profile_document.h"
#include "text/codepage.h"
#include "text/letters.h"

extern char** environ;

namespace brevark::platform::posix {
namespace {

class SpawnedProcess final : public StartedProcess {
 public:
  SpawnedProcess(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;
  ~SpawnedProcess() override {
    (void)HasEnded();  // reap it if it is done; one still running is left to run
    if (pidfd_ >= 0) ::close(pidfd_);
  }
  [[nodiscard]] WaitHandle exit_notifier() const override {
    return WaitHandle::OfDescriptor(pidfd_);
  }
  // Waits for the end (the caller knows it is near) and gives the exit status.
  int WaitForStatus() {
    int status = 0;
    pid_t result = 0;
    do {
      result = ::waitpid(pid_, &status, 0);
    } while (result < 0 && errno == EINTR);
    ended_ = true;
    return result == pid_ ? status : -1;
  }
  [[nodiscard]] bool HasEnded() override {
    if (ended_) return true;
    int status = 0;
    const pid_t result = ::waitpid(pid_, &status, WNOHANG);
    ended_ = result == pid_ || (result < 0 && errno == ECHILD);
    return ended_;
  }

 private:
  pid_t pid_;
  int pidfd_;
  bool ended_ = false;
};

// Starts argv[0] from PATH in folder; nothing when it could not be started.
std::unique_ptr<SpawnedProcess> Spawn(const std::vector<std::string>& args,
                                      const std::string& folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The change of folder happens in the child only. With an empty folder the child starts in this
  // process's current one.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> argv;
  // argv borrows the text of args, which must stay unchanged until the spawn returns. The list has
  // to end with a null pointer.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so errno is not consulted.
  const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return nullptr;
  // The child has not been waited for by this object yet, so even one that has already exited can
  // still be found by its pid.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  return std::make_unique<SpawnedProcess>(pid, pidfd);
}

bool IsExecutableFile(const std::filesystem::path& path) {
  struct stat info {};
  // Folders carry the execute bit too, as leave to enter them; the test for a regular file sends
  // them on to an opener instead.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// The desktop's opener, started so that it outlives nothing of ours: a shell that starts
// it in the background and ends at once, telling whether the opener exists.
bool OpenWithDesktop(const std::filesystem::path& path) {
  // The path is passed as $1 and is not part of the script, so spaces and quotes in it are not
  // read as shell syntax. The "sh" before it fills $0.
  auto process = Spawn({"/bin/sh", "-c",
                        "command -v xdg-open >/dev/null 2>&1 || exit 127; "
                        "xdg-open \"$1\" </dev/null >/dev/null 2>&1 &",
                        "sh", path.string()},
                       "");
  if (!process) return false;
  const int status = process->WaitForStatus();
  // Success means that xdg-open was found and put in the background, not that it managed to open
  // the document.
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

PosixShell::PosixShell(const Machine& machine, PosixSystemFacts& system)
    : machine_(machine), system_(system) {
  const auto answer = system.machine_ini().Find(u"Elevation", u"Answer");
  elevation_declined_ = answer && text::EqualsNoCase(*answer, u"decline");
}

std::filesystem::path PosixShell::OpenerFor(const std::filesystem::path& document) const {
  // The extension keeps its dot: setup.msi is looked up as ".msi" under [Open]. A name without an
  // extension has no opener.
  const std::u16string extension = text::FromUtf8(document.extension().string());
  if (extension.empty()) return {};
  const auto opener = system_.machine_ini().Find(u"Open", extension);
  return opener ? machine_.HostPath(*opener) : std::filesystem::path();
}

std::filesystem::path PosixShell::CommandInterpreter() const {
  if (const auto named = system_.machine_ini().Find(u"Shell", u"CommandInterpreter")) {
    return machine_.HostPath(*named);
  }
  std::error_code ec;
  // A program running as /opt/app/main gets /opt/app/brevark-reg.
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "brevark-reg";
}

std::u16string PosixShell::Expand(std::u16string_view text) const {
  return ExpandReferences(text, [this](std::u16string_view name) -> std::optional<std::u16string> {
    // The machine's own folders are answered before the environment is searched, so a host
    // variable of the same name cannot replace them.
    if (text::EqualsNoCase(name, u"SystemRoot") || text::EqualsNoCase(name, u"windir")) {
      return system_.WindowsFolder();
    }
    if (text::EqualsNoCase(name, u"ProgramData") || text::EqualsNoCase(name, u"ALLUSERSPROFILE")) {
      return system_.CommonAppDataFolder();
    }
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::u16string variable = text::FromUtf8(*entry);
      // The first equals sign ends the name and later ones belong to the value: OPTS=a=b gives
      // "a=b" for %opts%, as case is ignored.
      const std::size_t equals = variable.find(u'=');
      if (equals != std::u16string::npos && text::EqualsNoCase(variable.substr(0, equals), name)) {
        return variable.substr(equals + 1);
      }
    }
    return std::nullopt;
  });
}

ShellResult PosixShell::Execute(std::u16string_view verb, std::u16string_view file,
                                std::u16string_view parameters,
                                std::u16string_view working_folder) {
  const bool elevate = text::EqualsNoCase(verb, u"runas");
  if (!elevate && !text::EqualsNoCase(verb, u"open")) return {};
  if (elevate && elevation_declined_) return {};
  const std::u16string expanded = Expand(file);
  // The command interpreter takes its parameters as one text, as cmd.exe does.
  const bool interpreter =
      text::EqualsNoCase(expanded, u"cmd.exe") ||
      (expanded.size() > 8 &&
       text::EqualsNoCase(std::u16string_view(expanded).substr(expanded.size() - 8), u"\\cmd.exe"));
  const std::filesystem::path host =
      interpreter ? CommandInterpreter() : machine_.HostPath(expanded);
  if (host.empty() || ::access(host.c_str(), F_OK) != 0) return {};
  // The interpreter starts in its own folder, the stand-in of the system folder, which the
  // machine directory does not hold.
  const std::filesystem::path folder =
      interpreter ? host.parent_path() : machine_.HostPath(Expand(working_folder));

  std::vector<std::string> args;
  if (elevate) {
    if (::geteuid() != 0) args.push_back("pkexec");
    // pkexec clears the environment: the elevated program is told which machine it is on.
    args.insert(args.end(), {"/usr/bin/env", "BREVARK_MACHINE=" + machine_.root().string()});
  }
  if (!IsExecutableFile(host)) {
    const std::filesystem::path opener = OpenerFor(host);
    if (opener.empty())
      return elevate ? ShellResult{} : ShellResult{OpenWithDesktop(host), nullptr};
    args.push_back(opener.string());
  }
  args.push_back(host.string());
  if (interpreter) {
    args.push_back(text::ToUtf8(parameters));
  } else {
    for (const std::u16string& arg : SplitArguments(parameters)) args.push_back(text::ToUtf8(arg));
  }
  auto process = Spawn(args, folder.string());
  if (!process) return {};
  return {true, std::move(process)};
}

}  // namespace brevark::platform::posix
