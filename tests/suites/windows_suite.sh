#!/usr/bin/env bash
# A Windows build's whole suite under its Wine, for the test plan (cmake/CiSuites.cmake):
# tests/suites/windows_suite.sh x64|x86, from the source folder, the build made. It ends with
# the count of what ran: "tests run under Wine (ARCH): N, skipped M".
#   x64  the 64-bit test build under wine64, on every host
#   x86  the shipped 32-bit build: natively where the host executes i386 programs, else
#        through qemu-user in a namespace of its own (scripts/lib/i386_userland.sh), where
#        what starts threads is left out, and those on an emulated i386 PC
#        (scripts/test-i686-vm) but for the window's whole runs, which take ~20 min there
#        and which the x64 suite runs. Where neither can run, it skips, saying why.
# The zip's checks (label package) are the plan's suite of their own.
set -euo pipefail
export BREVARK_WINE_ARCH=$1
export LANG=C.UTF-8
unset LC_ALL LC_MESSAGES LANGUAGE
. scripts/lib/wine.sh
. scripts/lib/postgres.sh
. scripts/lib/i386_userland.sh

# counted NAME COMMAND...: runs it, its output shown, and counts the tests it ran into
# counts[NAME].
declare -A counts
failed=""
counted() {
  local name=$1 log status=0
  shift
  log=$(mktemp)
  "$@" 2>&1 | tee "$log" || status=$?
  # grep -c fails when it counts none.
  counts[$name]="$(grep -c -a -E 'Test +#[0-9]+: .* (Passed|\*\*\*Failed)' "$log" || true), skipped $(grep -c -a -E 'Test +#[0-9]+: .*\*\*\*Skipped' "$log" || true)"
  rm -f "$log"
  [ "$status" -eq 0 ] || failed+=" $name"
}
# suite LEFT_OUT: the build's tests but those of the labels LEFT_OUT matches.
suite() { ctest --preset "$(windows_preset)" -j2 -LE "$1"; }

vm_left_out=win32.WholeRunsUnderWine
if [ "$BREVARK_WINE_ARCH" = x64 ]; then
  counted x64 suite package
  echo "tests run under Wine (x64): ${counts[x64]}"
elif host_runs_32bit_programs; then
  counted x86 suite package
  echo "tests run under Wine (x86): ${counts[x86]} (native)"
else
  not_run=$(i386_userland_unavailable)
  if [ -n "$not_run" ]; then
    echo "x86: not run: this host executes no i386 program, and qemu-user cannot stand in: $not_run"
    exit 77
  fi
  prepare_i386_userland
  # The namespace maps no account but root, under which PostgreSQL does not run: the
  # suite's fixture takes a server started here.
  trap stop_postgres EXIT
  start_postgres
  counted x86 in_i386_userland bash -c "$(declare -f suite); . scripts/lib/wine.sh; suite 'threads|package'"
  stop_postgres
  counted x86-vm scripts/test-i686-vm -L threads -E "^${vm_left_out//./\\.}\$"
  echo "tests run under Wine (x86): ${counts[x86]} (qemu-user), ${counts[x86-vm]} (vm)"
  echo "x86: $vm_left_out is left to scripts/test-i686-vm (the x64 suite ran it)"
fi
if [ -n "$failed" ]; then
  echo "the Windows tests failed under Wine:$failed"
  exit 1
fi
