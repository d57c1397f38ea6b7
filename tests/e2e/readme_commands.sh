#!/usr/bin/env bash
# End to end: the commands README.md gives under "Trying the tools after the demo", taken
# from README itself and run as written from the source folder, so README and the programs
# cannot drift apart: each step must say what its comment promises. They name the default
# build (build/default), so another build's suite skips this test.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
[ "$build_dir" = "$source_dir/build/default" ] || { echo "README's commands name build/default"; exit 77; }
cd "$source_dir"
work=$(mktemp -d)
# What the commands leave in the source folder goes, whatever happens.
trap 'rm -rf "$work" credentials.ini results results.html' EXIT
fail() { echo "FAILED: $*"; echo "--- what the commands said"; cat "$work/said" 2>/dev/null; exit 1; }
[ ! -e credentials.ini ] && [ ! -e results ] && [ ! -e results.html ] || { echo "the names the commands use are taken here"; exit 77; }

awk '/^## Trying the tools after the demo$/ { on = 1; next } on && /^## / { exit }
     on && /^```/ { block++; next } on && block == 1' README.md >"$work/commands.sh"
[ "$(grep -c . "$work/commands.sh")" -ge 10 ] || fail "no command block under the heading: $(cat "$work/commands.sh")"
code=0
# In a shell of their own, as a user types them: no -e (brevark-run without --yes exits 1).
env -u BREVARK_MACHINE -u PGPORT -u PGUSER bash "$work/commands.sh" >"$work/said" 2>&1 || code=$?
[ "$code" -eq 0 ] || fail "the last command failed: exit $code"
said() { grep -qF -- "$1" "$work/said" || fail "nothing says: $1"; }
said "Products (5):"
said "brevark-run: DEMO-PC: to treat (run with --yes); not-affected 2, treated 0, failed 0, still-affected 2, needs-sign-in 1"
said "brevark-run: DEMO-PC: compliant; not-affected 2, treated 3, failed 0, still-affected 0, needs-sign-in 0"
said "PCs reported: 1"
said "put back: InstalledVersion 8.0.0.0"
! grep -q "not a plain file\|could not start\|cannot\|No such file" "$work/said" || fail "a command failed on its way"
[ -f results/DEMO-PC.json ] && grep -q '<html lang="ja">' results.html || fail "no report or no page"
machine="$source_dir/build/demo-machine"
grep -q $'^Driver=SQL Server\r$' "$machine/drives/c/ProgramData/TARNIK/Linkwright/Setting.ini" ||
  fail "the undo did not put the demo PC back"
echo "README's commands ran as written, each doing what its comment says"
