#!/usr/bin/env bash
# End to end: the real program under Xvfb with the scripted user on a freshly made demo
# machine, then a second start on the same machine. Checks the log, the settings file and
# the registry file afterwards. Needs the test database (scripts/test starts it).
set -euo pipefail
[ -n "${BREVARK_TEST_DATABASE:-}" ] || { echo "no test database"; exit 77; }
source_dir=$1
build_dir=$2
cd "$source_dir"
. scripts/lib/xvfb.sh
. scripts/lib/scripted_user.sh
. scripts/lib/log_checks.sh
work=$(mktemp -d)
trap 'stop_display; rm -rf "$work"' EXIT
start_display
machine="$work/machine"
scripts/make-demo-machine "$machine" "$build_dir" >/dev/null
export BREVARK_MACHINE="$machine"
log="$machine/drives/c/ProgramData/TARNIK/Brevark/Log.txt"
settings="$machine/drives/c/ProgramData/TARNIK/Linkwright/Setting.ini"

fail() { echo "FAILED: $*"; log_text 2>/dev/null; exit 1; }

scripted_run "$build_dir/bin/brevark" "$work/first" >/dev/null
expect_line "開始[給与XJ]"
expect_line $'\tCorvel認証ログイン'
expect_line $'\t接続設定更新[(local)\t\tSQL Server Native Client 10.0\t]'
expect_line "開始[販売XJ]"
expect_line $'\tレジストリ設定 成功'
grep -q "Driver=SQL Server Native Client 10.0" "$settings" || fail "Setting.ini has no new driver"
grep -q '"InstalledVersion"="10.0.0.0"' "$machine/registry.reg" || fail "registry not repaired"
grep -q '"_InstalledVersion"="8.0.0.0"' "$machine/registry.reg" || fail "old value not saved"
[ "$(ls "$work/first" | wc -l)" -eq 5 ] || fail "the first run showed other boxes than expected"
ls "$machine/drives/c/ProgramData/TARNIK/BrevarkBackup/"Setting-*.ini >/dev/null || fail "no backup"

before=$(cat "$settings")
starts=$(log_text | grep -c '^開始\[')
scripted_run "$build_dir/bin/brevark" "$work/second" >/dev/null
# Nothing is affected any more: one message box, nothing treated, nothing changed.
[ "$(ls "$work/second" | wc -l)" -eq 3 ] || fail "the second start showed more than its one message"
[ "$(log_text | grep -c '^開始\[')" -eq "$starts" ] || fail "the second start treated a product"
[ "$(cat "$settings")" = "$before" ] || fail "the second start changed Setting.ini"
[ "$(log_text | grep -c '^-\{128\}$')" -eq 2 ] || fail "not two log sections"
echo "1 passed, 0 failed"
