#!/usr/bin/env bash
# End to end: Setting.ini written by another program, as fast as it can and with no lock,
# while brevark-run --yes treats 会計XJ (tests/e2e/settings_writer.cc), 20 runs each way:
#  - renumbering its sections, by rename and in place: the new driver never lands in another
#    server's section, and a run either stores it in its own or fails;
#  - adding a section every moment: no section the writer added is lost.
# Then a run and an undo held at the run lock with strace: each decides from what the PC
# holds once it has the lock. Needs the test database.
set -euo pipefail
[ -n "${BREVARK_TEST_DATABASE:-}" ] || { echo "no test database"; exit 77; }
source_dir=$1
build_dir=$2
cd "$source_dir"
. scripts/lib/log_checks.sh
. scripts/lib/demo_machine.sh
. scripts/lib/scripted_user.sh
work=$(mktemp -d)
writer_pid=""
trap '[ -z "$writer_pid" ] || kill "$writer_pid" 2>/dev/null; rm -rf "$work"' EXIT
run="$build_dir/bin/brevark-run"
use_demo_machine "$work/machine"
# LeakSanitizer cannot stop a traced process to look for leaks (the rest of the suite does).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

fail() {
  echo "FAILED ($case, run $n): $*"
  for file in "$work"/out "$work"/err "$work"/writer.out "$work"/trace; do
    [ -e "$file" ] && { echo "--- $(basename "$file")"; tail -n 30 "$file"; }
  done
  exit 1
}

# The demo machine with 会計XJ alone and three more servers' settings, all on the old driver.
fresh_machine() {
  demo_machine_with "$machine" "$build_dir" KX.EXE
  local count
  count=$(tr -d '\r' <"$settings" | sed -n 's/^Count=//p')
  {
    tr -d '\r' <"$settings" | sed "s/^Count=.*/Count=$((count + 3))/"
    for i in 0 1 2; do
      printf '[Setting_%d]\nSQLServer=SRV-%d\nSQLInstance=\nDriver=SQL Server\nProtocol=tcp\n' $((count + i)) "$i"
    done
  } | sed 's/$/\r/' >"$work/settings"
  mv "$work/settings" "$settings"
}
# server<TAB>driver of each counted section, as the file holds it.
drivers() {
  tr -d '\r' <"$settings" | awk '
    /^\[/ { section = $0 } /^SQLServer=/ { server[section] = substr($0, 11) }
    /^Driver=/ { driver[section] = substr($0, 8) }
    END { for (s in server) print server[s] "\t" driver[s] }' | sort
}
start_writer() {
  : >"$work/writer.out"
  "$build_dir/tests/settings_writer" "$1" "$settings" >"$work/writer.out" 2>&1 &
  writer_pid=$!
  wait_for grep -qx ready "$work/writer.out" || fail "hung: the writer never wrote"
}
stop_writer() {
  kill -TERM "$writer_pid"
  wait "$writer_pid" || fail "the writer failed: $(cat "$work/writer.out")"
  writer_pid=""
}

for case in rotate-rename rotate-in-place; do
  treated=0
  for n in $(seq 20); do
    fresh_machine
    start_writer "$case"
    code=0
    "$run" --yes --json >"$work/out" 2>"$work/err" || code=$?
    stop_writer
    [ "$code" -eq 0 ] || [ "$code" -eq 1 ] || fail "exit $code"
    # Every other server keeps the old driver, wherever its section went.
    if drivers | grep -v '^(local)	\|^localhost	\|^127\.0\.0\.1	' | grep -qv '	SQL Server$'; then
      fail "another server's section got a new driver: $(drivers | tr '\n' ' ')"
    fi
    # A run that says it treated the product stored it (the writer may have undone it since:
    # it rewrites what it read before, as a program that checks nothing does).
    if [ "$code" -eq 0 ]; then
      expect_line $'\t接続設定更新 成功'
      treated=$((treated + 1))
    fi
  done
  echo "$case: 20 runs, $treated treated, the others failed honestly, no other section touched"
done

case=append
lost=0
for n in $(seq 20); do
  fresh_machine
  start_writer append
  code=0
  "$run" --yes --json >"$work/out" 2>"$work/err" || code=$?
  stop_writer
  [ "$code" -eq 0 ] || [ "$code" -eq 1 ] || fail "exit $code"
  writes=$(sed -n 's/^writes //p' "$work/writer.out")
  present=$(tr -d '\r' <"$settings" | grep -c '^SQLServer=ADDED' || true)
  [ "$present" -eq "$writes" ] || fail "the writer added $writes sections, the file holds $present"
  count=$(tr -d '\r' <"$settings" | sed -n 's/^Count=//p')
  [ "$(tr -d '\r' <"$settings" | grep -c '^\[Setting_')" -eq "$count" ] || fail "Count $count does not count the sections"
done
echo "append: 20 runs, every section the writer added is there"

# held_run PROBE_MACHINE PROGRAM...: PROGRAM started under strace and stopped just before
# it takes the run lock: after the status call on the locked folder that precedes its flock,
# counted on a copy of the machine (PROBE_MACHINE, in the same state) by the same program.
# Sets held_pid (the stopped program) and tracer_pid.
lock_path() { echo "$1/drives/c/ProgramData"; }
held_run() {
  local probe=$1 calls
  shift
  rm -rf "$probe"
  cp -a "$machine" "$probe"
  BREVARK_MACHINE=$probe strace -f -qq -o "$work/probe" -P "$(lock_path "$probe")" -e trace=newfstatat,flock \
    "$@" >/dev/null 2>&1 || true
  calls=$(awk '/flock\(/ { exit } /newfstatat\(/ { n++ } END { print n + 0 }' "$work/probe")
  [ "$calls" -gt 0 ] || fail "no status call on the lock before its flock: $(cat "$work/probe")"
  rm -f "$work/trace"
  strace -f -qq -o "$work/trace" -P "$(lock_path "$machine")" -e trace=newfstatat \
    -e inject=newfstatat:signal=SIGSTOP:when="$calls" "$@" >"$work/out" 2>"$work/err" &
  tracer_pid=$!
  wait_for grep -qs 'stopped by SIGSTOP' "$work/trace" || fail "hung: the program never reached its lock"
  held_pid=$(awk '/stopped by SIGSTOP/ { print $1; exit }' "$work/trace")
}
release_held() {
  kill -CONT "$held_pid"
  code=0
  wait "$tracer_pid" || code=$?
}

# A run held before its lock while an undo puts the old driver back: once it has the lock
# it finds 会計XJ affected again and treats it.
case=run-held-at-the-lock
n=1
fresh_machine
"$run" --yes >/dev/null 2>&1 || fail "the first run did not treat 会計XJ"
held_run "$work/probe-machine" "$run" --yes --json
"$build_dir/bin/brevark-undo" >"$work/undo" 2>&1 || fail "the undo failed: $(cat "$work/undo")"
drivers | grep -qx $'localhost\tSQL Server' || fail "the undo did not put the old driver back: $(drivers | tr '\n' ' ')"
release_held
[ "$code" -eq 0 ] || fail "the held run: exit $code"
[ "$(jq -r '.products[] | select(.name == "会計XJ") | .state' "$work/out")" = treated ] ||
  fail "the held run did not treat 会計XJ: $(cat "$work/out")"
drivers | grep -qx $'(local)\tSQL Server Native Client 10.0' || fail "Setting.ini: $(drivers | tr '\n' ' ')"
echo "$case: the run decided under the lock"

# An undo held before its lock while the user sets another driver: it leaves that driver.
case=undo-held-at-the-lock
fresh_machine
"$run" --yes >/dev/null 2>&1 || fail "the run did not treat 会計XJ"
held_run "$work/probe-machine" "$build_dir/bin/brevark-undo"
sed -i 's/^Driver=SQL Server Native Client 10\.0\r$/Driver=My Own Driver\r/' "$settings"
release_held
[ "$code" -eq 1 ] || fail "the held undo: exit $code (1: something was left)"
drivers | grep -qx $'(local)\tMy Own Driver' || fail "the undo overwrote the user's driver: $(drivers | tr '\n' ' ')"
grep -q 'changed by someone else' "$work/out" || fail "the undo did not name what it left: $(cat "$work/out")"
echo "$case: the undo planned under the lock"

# A second local user beside a run that holds the lock (stopped by strace just after its
# flock): the lock and the Backup folder lie where that user can neither remove nor move
# them, so no run starts beside the held one, and undo finds the records afterwards.
case=another-user-beside-a-run
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  chmod 755 "$work"
  fresh_machine
  # A run and its undo: the Backup folder holds records, and 会計XJ is to treat again.
  "$run" --yes >/dev/null 2>&1 || fail "the first run did not treat 会計XJ"
  "$build_dir/bin/brevark-undo" >/dev/null 2>&1 || fail "the first undo failed"
  appdata="$machine/drives/c/ProgramData"
  backup="$appdata/TARNIK/BrevarkBackup"
  # as_other COMMAND: what the other user tries; it must fail.
  as_other() {
    if runuser -u nobody -- sh -c "$1" 2>/dev/null; then fail "the other user could: $1"; fi
  }
  tries="mv '$backup' '$appdata/TARNIK/Brevark/Backup'; rm -rf '$backup'; mv '$appdata/TARNIK' '$appdata/moved'; mv '$appdata' '$machine/drives/c/moved'"
  rm -f "$work/trace"
  strace -f -qq -o "$work/trace" -P "$appdata" -e trace=flock -e inject=flock:signal=SIGSTOP:when=1 \
    "$run" --yes --json >"$work/out" 2>"$work/err" &
  tracer_pid=$!
  wait_for grep -qs 'stopped by SIGSTOP' "$work/trace" || fail "hung: the run never took its lock"
  held_pid=$(awk '/stopped by SIGSTOP/ { print $1; exit }' "$work/trace")
  IFS=';' read -ra attempts <<<"$tries"
  for attempt in "${attempts[@]}"; do as_other "$attempt"; done
  # What the other user may remove, it does: anything but the log in the log folder.
  runuser -u nobody -- find "$appdata/TARNIK/Brevark" -mindepth 1 ! -name Log.txt -exec rm -rf {} + || true
  for who in nobody root; do
    code=0
    runuser -u "$who" -- env BREVARK_MACHINE="$machine" "$run" --yes >"$work/beside" 2>&1 || code=$?
    [ "$code" -eq 3 ] || fail "a run of $who started beside the held one: exit $code: $(cat "$work/beside")"
  done
  release_held
  [ "$code" -eq 0 ] || fail "the held run: exit $code"
  [ "$(jq -r '.products[] | select(.name == "会計XJ") | .state' "$work/out")" = treated ] ||
    fail "the held run did not treat 会計XJ: $(cat "$work/out")"
  [ "$(ls "$backup" | grep -c '^Run-')" -eq 3 ] || fail "not the three records: $(ls -la "$backup")"
  for attempt in "${attempts[@]}"; do as_other "$attempt"; done
  "$build_dir/bin/brevark-undo" >"$work/undo" 2>&1 || fail "the undo failed: $(cat "$work/undo")"
  drivers | grep -qx $'localhost\tSQL Server' || fail "the undo did not put the old driver back: $(drivers | tr '\n' ' ')"
  chmod 700 "$work"
  echo "$case: the lock and the records stayed out of the other user's reach"
fi
