/*
 * A forked child runs the step under ptrace while the parent resumes it from stop to stop, counts
 * the entries of listed system calls and kills the child at the chosen one. The child works on a
 * copy of memory, so the step's effects reach the parent through files, not variables. A folder
 * snapshot taken beforehand lets a caller put those files back between runs.
 */
#include "tests/support/killed_at_change.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"

namespace brevark::testing {
namespace {

// Judges by the call number alone, not the arguments, so an open for reading or a write to a pipe
// counts too. With SYS_exit_group listed, the last kill falls after all the step's changes.
bool MayChangeAFile(unsigned long long call) {
  static constexpr std::array kChanging = {
      SYS_open,        SYS_openat,       SYS_openat2,      SYS_creat,           SYS_write,
      SYS_pwrite64,    SYS_writev,       SYS_pwritev,      SYS_pwritev2,        SYS_rename,
      SYS_renameat,    SYS_renameat2,    SYS_link,         SYS_linkat,          SYS_symlink,
      SYS_symlinkat,   SYS_unlink,       SYS_unlinkat,     SYS_mkdir,           SYS_mkdirat,
      SYS_rmdir,       SYS_truncate,     SYS_ftruncate,    SYS_fallocate,       SYS_fsync,
      SYS_fdatasync,   SYS_chmod,        SYS_fchmod,       SYS_fchmodat,        SYS_chown,
      SYS_fchown,      SYS_fchownat,     SYS_setxattr,     SYS_fsetxattr,       SYS_lsetxattr,
      SYS_removexattr, SYS_fremovexattr, SYS_lremovexattr, SYS_copy_file_range, SYS_sendfile,
      SYS_exit_group};
  return std::find(kChanging.begin(), kChanging.end(), call) != kChanging.end();
}

}  // namespace

TracedStep RunStepKilledAtChange(const std::function<void()>& step, long n) {
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("no fork");
  if (child == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(120);
    ::raise(SIGSTOP);  // the tracer counts from here
    step();
    ::_exit(0);
  }
  int status = 0;
  // A child that cannot be traced exits with 120 instead of stopping, and is caught here.
  if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
    throw std::runtime_error("the traced child did not start (wait status " +
                             std::to_string(status) + ")");
  }
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
           reinterpret_cast<void*>(static_cast<long>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)));
  TracedStep traced;
  int pass_on = 0;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<long>(pass_on)));
    // Cleared so that a signal is delivered once, not again at each resume.
    pass_on = 0;
    if (::waitpid(child, &status, 0) != child) throw std::runtime_error("lost the traced child");
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the traced step failed: exit status " +
                                 std::to_string(WEXITSTATUS(status)));
      }
      return traced;
    }
    // PTRACE_O_TRACESYSGOOD adds bit 0x80 to system call stops, which tells them from a plain
    // SIGTRAP.
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass_on = WSTOPSIG(status);  // a signal of the child's own
      continue;
    }
    __ptrace_syscall_info call{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof call), &call) <=
        0) {
      throw std::runtime_error("no system call information from the traced child");
    }
    // A call stops the child on entry and again on return; skipping the return counts it once.
    if (call.op != PTRACE_SYSCALL_INFO_ENTRY || !MayChangeAFile(call.entry.nr)) continue;
    // With n = 3 and the calls open, write, rename, the child dies with the file written but not
    // renamed. The count is 1 or more here, so n = 0 never matches.
    if (++traced.changes == n) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      traced.killed = true;
      return traced;
    }
  }
}

FolderState::FolderState(std::filesystem::path root) : root_(std::move(root)) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    if (entry.is_directory()) {
      folders_.insert(entry.path());
    } else {
      files_[entry.path()] = ReadFile(entry.path());
    }
  }
}

std::vector<std::filesystem::path> FolderState::Arrived(std::size_t* kept) const {
  std::vector<std::filesystem::path> arrived;
  *kept = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    if (folders_.contains(entry.path()) || files_.contains(entry.path())) {
      ++*kept;
    } else {
      arrived.push_back(entry.path());
    }
  }
  return arrived;
}

void FolderState::Restore() const {
  std::size_t kept = 0;
  // The paths are gathered before any is removed, so the walk never runs over a changing tree. A
  // new folder comes before its contents; removing those again finds nothing and does no harm.
  for (const auto& path : Arrived(&kept)) std::filesystem::remove_all(path);
  for (const auto& [path, bytes] : files_) WriteFile(path, bytes);
}

bool FolderState::Changed() const {
  std::size_t kept = 0;
  // With 2 folders and 3 files, one lost file gives 4 against 5. New bytes under an old name do
  // not count as a change.
  return !Arrived(&kept).empty() || kept != folders_.size() + files_.size();
}

}  // namespace brevark::testing
