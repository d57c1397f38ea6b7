# host_runs_32bit_programs: whether this host's kernel executes i386 programs. Decided by
# running one (three instructions that exit with 0), since a 64-bit kernel may have
# 32-bit emulation switched off whatever its version says. Needs binutils (as, ld).
host_runs_32bit_programs() {
  local probe status=0
  probe=$(mktemp -d)
  printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' >"$probe/exit.s"
  if ! as --32 -o "$probe/exit.o" "$probe/exit.s" || ! ld -m elf_i386 -o "$probe/exit" "$probe/exit.o"; then
    rm -rf "$probe"
    echo "host_runs_32bit_programs: could not make the i386 probe with as and ld" >&2
    exit 1
  fi
  # "Exec format error" here is the answer, not a failure to report.
  "$probe/exit" 2>/dev/null || status=1
  rm -rf "$probe"
  return "$status"
}
