#!/usr/bin/env bash
# End to end: brevark-run killed at each system call that writes its copy of Setting.ini or
# its record of the changes (the kill injected by strace at that very call), then a full
# run, then brevark-undo: the PC is as before the first run every time. Needs the test
# database and strace.
set -euo pipefail
[ -n "${BREVARK_TEST_DATABASE:-}" ] || { echo "no test database"; exit 77; }
source_dir=$1
build_dir=$2
cd "$source_dir"
. scripts/lib/demo_machine.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run="$build_dir/bin/brevark-run"
undo="$build_dir/bin/brevark-undo"
use_demo_machine "$work/machine"
backup="$machine/drives/c/ProgramData/TARNIK/BrevarkBackup"
calls=pwrite64,write,fsync,fdatasync,linkat,renameat,renameat2,unlinkat
# LeakSanitizer cannot stop a traced process to look for leaks (the rest of the suite does).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

fail() { echo "FAILED ($case): $*"; exit 1; }
fresh() {
  demo_machine_with "$machine" "$build_dir" KX.EXE KZ.EXE
  cp "$settings" "$work/settings-before"
}
snac_value() { tr -d '\r' <"$machine/registry.reg" | sed -n 's/^"InstalledVersion"="\(.*\)"$/\1/p'; }

# Where the copy and the record are written: each such call as its name and its number
# among the calls of that name, from a traced run (-y names the file behind each descriptor).
fresh
strace -f -y -qq -o "$work/trace" -e trace="$calls" "$run" --yes >/dev/null 2>&1 ||
  { case=traced; fail "the traced run failed"; }
awk -v backup="/BrevarkBackup" '
  { name = $2; sub(/\(.*/, "", name); count[name]++ }
  index($0, backup) { print name, count[name] }' "$work/trace" >"$work/kill-points"
[ "$(grep -c . "$work/kill-points")" -ge 6 ] || { case=traced; fail "too few writes of the copy and record: $(cat "$work/kill-points")"; }

killed=0
while read -r call n; do
  case="killed at $call #$n"
  fresh
  # Through a shell of its own, so that the kill is said in err, not here.
  bash -c '"$@"; exit $?' killed strace -f -qq -o /dev/null -e trace="$call" \
    -e inject="$call:signal=SIGKILL:when=$n" "$run" --yes >"$work/out" 2>"$work/err" && fail "the run was not killed"
  # Whatever the kill left under a name of its own is whole.
  for copy in "$backup"/Setting-*.ini; do
    [ -e "$copy" ] || continue
    cmp -s "$copy" "$work/settings-before" || fail "a copy is not the file before: $(basename "$copy")"
  done
  code=0
  "$undo" --dry-run >"$work/out" 2>"$work/err" || code=$?
  [ "$code" -eq 0 ] || fail "a record the kill left does not parse: $(cat "$work/err")"
  code=0
  "$run" --yes >"$work/out" 2>"$work/err" || code=$?
  [ "$code" -eq 0 ] || fail "the full run after the kill: exit $code"
  [ "$(snac_value)" = 10.0.0.0 ] || fail "the full run did not set InstalledVersion"
  code=0
  "$undo" >"$work/out" 2>"$work/err" || code=$?
  [ "$code" -eq 0 ] || fail "undo: exit $code: $(cat "$work/out" "$work/err")"
  cmp -s "$settings" "$work/settings-before" || fail "Setting.ini is not as before the first run"
  [ "$(snac_value)" = 8.0.0.0 ] || fail "InstalledVersion is $(snac_value), not 8.0.0.0"
  killed=$((killed + 1))
done <"$work/kill-points"

# In place: a user who may write root's Setting.ini, but may not give a new file to root,
# rewrites it where it is; killed at its write or at the cut to the new length, it leaves
# the old text or the new one, read as settings (the blanks a reader trims aside).
as_settings() { tr -d '\r' <"$1" | sed 's/ *$//' | sed '/./,$!d' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  chmod 755 "$work"
  for call in pwrite64 ftruncate; do
    case="in place, killed at $call"
    fresh
    # A longer text before (blanks after the driver, which a reader trims), so that the new
    # one is shorter and needs the cut.
    sed -i "0,/^Driver=SQL Server\r\$/s//Driver=SQL Server$(printf '%80s' '')\r/" "$settings"
    grep -q "^Driver=SQL Server $(printf '%79s' '')" "$settings" || fail "no blanks after the driver"
    cp "$settings" "$work/settings-before"
    chmod 0666 "$settings"
    # The folders are the user's (it grants everyone access to them); the file is root's.
    mkdir -p "$(dirname "$log")"
    chown nobody "$(dirname "$log")" "$(dirname "$settings")"
    chmod -R o+rX "$machine"
    rm -rf "$machine.whole" && cp -a "$machine" "$machine.whole"
    runuser -u nobody -- env BREVARK_MACHINE="$machine.whole" "$run" --yes >/dev/null 2>&1 || true
    whole="$machine.whole/drives/c/ProgramData/TARNIK/Linkwright/Setting.ini"
    [ "$(stat -c %U "$whole")" = root ] || fail "the whole run did not rewrite in place"
    ! cmp -s "$whole" "$work/settings-before" || fail "the whole run changed nothing"
    bash -c '"$@"; exit $?' killed runuser -u nobody -- strace -f -qq -o /dev/null -P "$settings" -e trace="$call" \
      -e inject="$call:signal=SIGKILL:when=1" env BREVARK_MACHINE="$machine" "$run" --yes >/dev/null 2>&1 &&
      fail "the run was not killed"
    [ "$(as_settings "$settings")" = "$(as_settings "$work/settings-before")" ] ||
      [ "$(as_settings "$settings")" = "$(as_settings "$whole")" ] ||
      fail "neither the old text nor the new one: $(tr -d '\r' <"$settings" | cat -A | head -20)"
    killed=$((killed + 1))
  done
  chmod 700 "$work"
fi
echo "$killed passed, 0 failed"
