#!/usr/bin/env bash
# End to end: brevark-run on demo machines, as a deployment tool runs it, and brevark-undo
# after it. Checks their exit codes, their output, the log and the files they change or
# leave. Needs the test database.
set -euo pipefail
[ -n "${BREVARK_TEST_DATABASE:-}" ] || { echo "no test database"; exit 77; }
source_dir=$1
build_dir=$2
cd "$source_dir"
. scripts/lib/log_checks.sh
. scripts/lib/demo_machine.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run="$build_dir/bin/brevark-run"
undo="$build_dir/bin/brevark-undo"
use_demo_machine "$work/machine"
passed=0

fail() { echo "FAILED ($scenario): $*"; cat "$work/out" "$work/err" 2>/dev/null; exit 1; }
done_scenario() { echo "passed: $scenario"; passed=$((passed + 1)); }
# demo_with ENTRY...: the demo machine with only these App Paths entries.
demo_with() { demo_machine_with "$machine" "$build_dir" "$@"; }
# run_tool ARGS...: the exit code of brevark-run, its stdout in out and stderr in err.
run_tool() { code=0; "$run" "$@" >"$work/out" 2>"$work/err" || code=$?; }
undo_tool() { code=0; "$undo" "$@" >"$work/out" 2>"$work/err" || code=$?; }
json() { jq -r "$1" "$work/out"; }
# private_cp932 NAME TEXT: a credentials file in code page 932 that only its owner may read.
private_cp932() { printf "$2" | iconv -f UTF-8 -t CP932 >"$work/$1" && chmod 0600 "$work/$1"; }
# summary: the last line of stdout without the run's id that closes it; run_id: that id.
run_id_form='[0-9]{8}-[0-9]{6}-[0-9a-f]{6}'
summary() { tail -n 1 "$work/out" | sed -E "s/; run $run_id_form\$//"; }
run_id() { tail -n 1 "$work/out" | grep -oE "; run $run_id_form\$" | sed 's/^; run //'; }

scenario="without --yes: what it would treat, nothing changed"
demo_with KX.EXE KY.EXE KZ.EXE KH.EXE
cp "$settings" "$work/settings-before"
cp "$machine/registry.reg" "$work/registry-before"
run_tool
[ "$code" -eq 1 ] || fail "exit $code, not 1"
grep -q '^would treat' "$work/out" || fail "no plan printed"
# Only the three it would treat are listed (KH.EXE's product is not affected), the summary last.
[ "$(grep -c '^  ' "$work/out")" -eq 3 ] || fail "not the three products to treat listed"
[ "$(summary)" = "brevark-run: DEMO-PC: to treat (run with --yes); not-affected 1, treated 0, failed 0, still-affected 2, needs-sign-in 1" ] ||
  fail "the last line is not the summary: $(tail -n 1 "$work/out")"
# The summary's run id is the one the start's section of the log opens with.
[ -n "$(run_id)" ] && [ "$(log_text | grep -E '^実行ID\[' | tail -n 1)" = "実行ID[$(run_id)]" ] ||
  fail "the summary's run id is not the log's: $(tail -n 1 "$work/out") / $(log_text | grep -E '^実行ID\[' | tail -n 1)"
cmp -s "$settings" "$work/settings-before" || fail "Setting.ini changed"
cmp -s "$machine/registry.reg" "$work/registry-before" || fail "the registry changed"
! log_text | grep '^開始\[' >/dev/null || fail "a product was treated"
done_scenario

scenario="--yes --json on the typical event: treated as the window's run does"
demo_with KX.EXE
run_tool --yes --json
[ "$code" -eq 0 ] || fail "exit $code, not 0"
[ "$(json '[.exit, .products[0].name, .products[0].before, .products[0].code] | map(tostring) | join("/")')" = \
  "0/会計XJ/SQL Server/0" ] || fail "unexpected result"
[ "$(json '.products[0].after')" = "SQL Server Native Client 10.0" ] || fail "not moved to SQL Server Native Client 10.0"
expect_line "開始[会計XJ]"
expect_line $'\tドライバー設定開始[SQL Server Native Client 10.0]'
expect_line $'\t接続設定更新[(local)\t\tSQL Server Native Client 10.0\t]'
expect_line $'\t接続設定更新 成功'
grep -q $'^Driver=SQL Server Native Client 10.0\r$' "$settings" || fail "Setting.ini has no new driver"
[ ! -s "$work/err" ] || fail "stderr is not a terminal, yet progress went there: $(cat "$work/err")"
[ "$(json '.changed')" = true ] || fail "the PC was changed, the result says not"
# Again: nothing left to treat, so nothing changed, --yes or not.
run_tool --yes --json
[ "$code" -eq 0 ] && [ "$(json '.changed')" = false ] || fail "a run that changed nothing says changed"
done_scenario

scenario="as a management console runs it: stdout and stderr apart, stderr empty on success, the summary last"
demo_with KX.EXE
run_tool --yes
[ "$code" -eq 0 ] || fail "exit $code"
[ ! -s "$work/err" ] || fail "stderr of a treated run: $(cat "$work/err")"
last=$(summary)
[ "$(tail -n 1 "$work/out" | wc -c)" -lt 2048 ] && [[ "$last" == "brevark-run: "*": compliant; not-affected 0, treated 1, failed 0, still-affected 0, needs-sign-in 0" ]] ||
  fail "the last line is not the summary: $(tail -n 1 "$work/out")"
# Asked for, the progress goes to stderr; the result stays on stdout.
demo_with KX.EXE
run_tool --yes --progress
grep -qF '会計XJ: ドライバー設定中[SQL Server Native Client 10.0]' "$work/err" || fail "no progress line with --progress"
[ "$(summary)" = "$last" ] || fail "--progress changed the result: $(tail -n 1 "$work/out")"
# A run that cannot start says why on stderr, and still ends stdout with the summary.
demo_with KX.EXE
run_tool --yes --credentials "$work/missing.ini"
[ "$code" -eq 3 ] && [ -s "$work/err" ] || fail "a run that could not start: exit $code, stderr $(cat "$work/err")"
tail -n 1 "$work/out" | grep -q '^brevark-run: .*: could not start; ' || fail "no summary of a run that could not start: $(cat "$work/out")"
done_scenario

scenario="an output closed by its reader never stops the run"
demo_with KX.EXE
code=0
"$run" --yes 2>&1 | head -n 1 >/dev/null || code=$?
grep -q $'^Driver=SQL Server Native Client 10.0\r$' "$settings" || fail "the run stopped when its output closed"
expect_line $'\t接続設定更新 成功'
done_scenario

scenario="a product with its own sign-in and no credentials: skipped, untouched, exit 2"
demo_with KY.EXE KZ.EXE
run_tool --yes --json
[ "$code" -eq 2 ] || fail "exit $code, not 2"
[ "$(json '.products[] | select(.name == "給与XJ") | .code')" = 2 ] || fail "給与XJ not skipped"
! log_text | grep -xF '開始[給与XJ]' >/dev/null || fail "給与XJ was treated"
expect_line "開始[販売XJ]"
expect_line $'\tレジストリ設定 成功'
grep -q $'^Driver=SQL Server\r$' "$settings" || fail "給与XJ's setting changed"
done_scenario

scenario="bad credentials files: exit 3, nothing changed"
demo_with KY.EXE
cp "$settings" "$work/settings-before"
printf '[給与XJ]\r\nUser=kx_user\r\nPassword=kx-pass\r\n' | iconv -f UTF-8 -t CP932 >"$work/credentials.ini"
chmod 0644 "$work/credentials.ini"
run_tool --yes --credentials "$work/credentials.ini"
[ "$code" -eq 3 ] || fail "a file others may read: exit $code"
grep -qF 'could not start, nothing changed: 資格情報ファイルをほかのユーザーが読めます。（モードを 0600 か 0400 にしてください）' "$work/err" ||
  fail "no reason given: $(cat "$work/err")"
chmod 0640 "$work/credentials.ini"
run_tool --yes --credentials "$work/credentials.ini"
[ "$code" -eq 3 ] || fail "a file its group may read: exit $code"
run_tool --yes --credentials "$work/missing.ini"
[ "$code" -eq 3 ] || fail "a missing file: exit $code"
# One product's section twice: which one the rules would read is not what its writer meant.
private_cp932 twice.ini '[給与XJ]\r\nUser=kx_user\r\nPassword=a\r\n[給与XJ]\r\nUser=kx_user\r\nPassword=b\r\n'
run_tool --yes --credentials "$work/twice.ini"
[ "$code" -eq 3 ] && grep -qF '資格情報ファイルに [給与XJ] が 2 回あります。' "$work/err" ||
  fail "a section twice: exit $code: $(cat "$work/err")"
run_tool --yes --credentials ""
[ "$code" -eq 3 ] && grep -qF "資格情報ファイルの名前が空です。" "$work/err" || fail "an empty name: exit $code"
# With --json the refusal is a result of its own.
run_tool --yes --json --credentials "$work/missing.ini"
[ "$code" -eq 3 ] && [ "$(json '[.exit, .changed, (.reason | startswith("資格情報ファイルがありません。["))] | map(tostring) | join("/")')" = "3/false/true" ] ||
  fail "no JSON for a run that could not start: $(cat "$work/out")"
# What a user who may rename in the file's folder swaps in: a FIFO (never waited on) and a
# link to a file only root may read (never followed, nothing of it printed).
printf '[root only]\nUser=x\n' >"$work/root-only.ini"
chmod 0600 "$work/root-only.ini"
ln -s "$work/root-only.ini" "$work/link.ini"
mkfifo -m 600 "$work/fifo.ini"
for planted in link fifo; do
  code=0
  # A guard against a hang only: a FIFO that was waited on would hold the run for ever.
  timeout 180 "$run" --yes --credentials "$work/$planted.ini" >"$work/out" 2>"$work/err" || code=$?
  [ "$code" -ne 124 ] || fail "hung: a planted $planted held the run for 180 s"
  [ "$code" -eq 3 ] || fail "a planted $planted: exit $code"
  ! grep -q 'root only' "$work/err" "$work/out" || fail "the linked file was read"
  [ "$planted" = fifo ] || grep -qF '資格情報ファイルがシンボリックリンクです。' "$work/err" || fail "the link is not named as one"
done
# Another user's private file: named as such, not as readable by others.
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  chmod 755 "$work"
  cp "$work/root-only.ini" "$work/credentials-0600.ini"
  code=0
  runuser -u nobody -- "$run" --credentials "$work/credentials-0600.ini" >"$work/out" 2>"$work/err" || code=$?
  [ "$code" -eq 3 ] || fail "root's file as nobody: exit $code"
  ! grep -qF 'ほかのユーザーが読めます' "$work/err" || fail "root's 0600 file is said to be readable by others"
  chmod 700 "$work"
fi
cmp -s "$settings" "$work/settings-before" || fail "Setting.ini changed"
! log_text | grep '^開始\[' >/dev/null || fail "a product was treated"
done_scenario

scenario="credentials only its owner may read, in code page 932 or UTF-8 with its mark: signed in and treated"
for credentials in credentials.ini utf8-mark.ini; do
  demo_with KY.EXE
  printf '\xEF\xBB\xBF[給与XJ]\r\nUser=kx_user\r\nPassword=kx-pass\r\n' >"$work/utf8-mark.ini"
  chmod 0600 "$work/credentials.ini" "$work/utf8-mark.ini"
  run_tool --yes --credentials "$work/$credentials"
  [ "$code" -eq 0 ] || fail "$credentials: exit $code, not 0: $(cat "$work/err")"
  expect_line "開始[給与XJ]"
  expect_line $'\tCorvel認証ログイン'
  expect_line $'\t接続設定更新 成功'
  ! grep -qF 'kx-pass' "$log" "$work/out" "$work/err" || fail "the password was written out"
done
done_scenario

scenario="one credentials file for a fleet, in code page 932 or BOM-less UTF-8: sections for absent products passed over, 給与XJ treated"
fleet_file='[人事XJ]\r\nUser=hr\r\nPassword=hr-pass\r\n[給与XJ]\r\nUser=kx_user\r\nPassword=kx-pass\r\n[在庫XJ]\r\nUser=zk\r\n'
private_cp932 fleet-cp932.ini "$fleet_file"
printf "$fleet_file" >"$work/fleet-utf8.ini"
chmod 0600 "$work/fleet-utf8.ini"
for credentials in fleet-cp932.ini fleet-utf8.ini; do
  demo_with KY.EXE KZ.EXE
  run_tool --yes --json --credentials "$work/$credentials"
  [ "$code" -eq 0 ] || fail "$credentials: exit $code, not 0: $(cat "$work/err")"
  [ "$(json '.credentials_unused | join("/")')" = "人事XJ/在庫XJ" ] || fail "$credentials: the unused sections: $(json .credentials_unused)"
  [ "$(json '.products[] | select(.name == "給与XJ") | .state')" = treated ] || fail "$credentials: 給与XJ not treated"
  [ ! -s "$work/err" ] || fail "$credentials: a warning went to stderr: $(cat "$work/err")"
  expect_line "資格情報ファイルの [人事XJ] はこの PC の製品ではないため、使いませんでした。"
  expect_line "資格情報ファイルの [在庫XJ] はこの PC の製品ではないため、使いませんでした。"
  expect_line $'\tCorvel認証ログイン'
  ! grep -qF 'kx-pass' "$log" "$work/out" "$work/err" || fail "the password was written out"
done
# As text, the warning comes before the summary.
demo_with KY.EXE
run_tool --yes --credentials "$work/fleet-utf8.ini"
[ "$code" -eq 0 ] && grep -qF 'warning: 資格情報ファイルの [在庫XJ] はこの PC の製品ではないため' "$work/out" ||
  fail "no warning of the unused sections: exit $code: $(cat "$work/out")"
done_scenario

scenario="a section without User= concerns its product alone: left out with why, the others treated"
demo_with KY.EXE KZ.EXE
private_cp932 no-user.ini '[給与XJ]\r\nPassword=kx-pass\r\n'
run_tool --yes --json --credentials "$work/no-user.ini"
[ "$code" -eq 2 ] || fail "exit $code, not 2: $(cat "$work/err")"
[ "$(json '.products[] | select(.name == "給与XJ") | [.code, .outcome] | map(tostring) | join("/")')" = \
  "2/資格情報ファイルの [給与XJ] に User= がありません。" ] || fail "給与XJ: $(json '.products[] | select(.name == "給与XJ")')"
! log_text | grep -xF '開始[給与XJ]' >/dev/null || fail "給与XJ was treated"
expect_line "開始[販売XJ]"
expect_line $'\tレジストリ設定 成功'
done_scenario

scenario="credentials its database refuses: that product is reported as refused, the others are treated"
demo_with KY.EXE KZ.EXE
private_cp932 wrong.ini '[給与XJ]\r\nUser=kx_user\r\nPassword=not-the-password\r\n'
run_tool --yes --json --credentials "$work/wrong.ini"
[ "$code" -eq 2 ] || fail "exit $code, not 2"
[ "$(json '.products[] | select(.name == "給与XJ") | [.code, .before, .after] | map(tostring) | join("/")')" = \
  "4/SQL Server/SQL Server" ] || fail "給与XJ is not reported as refused: $(json '.products[] | select(.name == "給与XJ")')"
[ "$(json '.products[] | select(.name == "販売XJ") | [.code, .after] | map(tostring) | join("/")')" = \
  "0/SQL Server Native Client 10.0" ] || fail "販売XJ was not treated after the refusal"
expect_line "開始[販売XJ]"
! grep -qF 'not-the-password' "$log" "$work/out" "$work/err" || fail "the password was written out"
done_scenario

scenario="undo after a run: Setting.ini and InstalledVersion back, a second undo finds nothing"
demo_with KX.EXE KZ.EXE
cp "$settings" "$work/settings-before"
run_tool --yes
[ "$code" -eq 0 ] || fail "the run: exit $code"
! cmp -s "$settings" "$work/settings-before" || fail "the run changed nothing"
grep -q '"InstalledVersion"="10.0.0.0"' "$machine/registry.reg" || fail "the run did not repair the registry"
cp "$settings" "$work/settings-after-run"
# A dry run changes nothing at all: every file, folder, mode and access list of the PC,
# also where the log folder lost its rights meanwhile.
setfacl -b "$(dirname "$log")"
machine_state() { (cd "$machine" && find . -printf '%p %y %m %U %s %T@\n' | sort && getfacl -R -p . 2>/dev/null) | sha256sum; }
before_dry_run=$(machine_state)
undo_tool --dry-run
[ "$code" -eq 0 ] || fail "dry run: exit $code"
grep -qF 'InstalledVersion: 10.0.0.0 -> 8.0.0.0' "$work/out" || fail "no registry step in the plan"
[ "$(machine_state)" = "$before_dry_run" ] || fail "the dry run changed the PC"
undo_tool
[ "$code" -eq 0 ] || fail "undo: exit $code"
cmp -s "$settings" "$work/settings-before" || fail "Setting.ini is not byte for byte as before the run"
grep -q '"InstalledVersion"="8.0.0.0"' "$machine/registry.reg" || fail "InstalledVersion not put back"
expect_line "開始[元に戻す]"
expect_line $'\t接続設定復元[localhost\t\tSQL Server\t]'
expect_line $'\t接続設定復元 成功'
expect_line $'\tレジストリ設定 成功'
# What was done, on stdout, with nothing of the elevated command's there.
grep -qx $'put back: Setting_0: localhost\t\tSQL Server\t' "$work/out" || fail "the setting put back is not said"
grep -qx 'put back: InstalledVersion 8.0.0.0' "$work/out" || fail "the registry value put back is not said"
[ "$(grep -cv -e '^put back: ' -e '^record of the changes: ' -e '^Setting_' -e '^InstalledVersion: ' "$work/out")" -eq 0 ] ||
  fail "something else on stdout: $(cat "$work/out")"
cp "$settings" "$work/settings-after-undo"
cp "$machine/registry.reg" "$work/registry-after-undo"
undo_tool
[ "$code" -eq 0 ] || fail "second undo: exit $code"
grep -qx 'nothing to put back' "$work/out" || fail "the second undo found something"
expect_line $'\t元に戻すものはありません。'
cmp -s "$settings" "$work/settings-after-undo" || fail "the second undo changed Setting.ini"
cmp -s "$machine/registry.reg" "$work/registry-after-undo" || fail "the second undo changed the registry"
done_scenario

backup="$machine/drives/c/ProgramData/TARNIK/BrevarkBackup"
scenario="undo leaves a setting changed since and one it never wrote, and refuses a broken record"
demo_with KX.EXE
run_tool --yes
[ "$code" -eq 0 ] || fail "the run: exit $code"
sed -i 's/^Driver=SQL Server Native Client 10.0\r$/Driver=ODBC Driver 18 for SQL Server\r/' "$settings"
cp "$settings" "$work/settings-edited"
undo_tool
[ "$code" -eq 1 ] || fail "undo over an edited setting: exit $code"
grep -qF 'changed by someone else' "$work/out" || fail "the edited setting is not named"
[ "$(grep -c '^Setting_' "$work/out")" -eq 1 ] || fail "a setting Brevark never wrote is in the plan: $(cat "$work/out")"
cmp -s "$settings" "$work/settings-edited" || fail "the edited setting was overwritten"
# The copies are for people; the records are what undo goes by.
for copy in "$backup"/Setting-*.ini; do printf 'garbage\r\n' >"$copy"; done
undo_tool
[ "$code" -eq 1 ] || fail "a broken copy stopped the undo: exit $code"
for record in "$backup"/Run-*.ini; do printf 'garbage\r\n' >"$record"; done
undo_tool
[ "$code" -eq 3 ] || fail "a record that does not parse: exit $code"
grep -qF 'does not parse' "$work/err" || fail "no reason given"
rm -rf "$backup"
undo_tool
[ "$code" -eq 0 ] && grep -qF 'no record of Brevark' "$work/out" || fail "no Backup folder: exit $code"
cmp -s "$settings" "$work/settings-edited" || fail "Setting.ini changed"
done_scenario

scenario="undo finds a setting by what it is, after Linkwright renumbered, and refuses a record cut short"
demo_with KX.EXE
cp "$settings" "$work/settings-before"
run_tool --yes
[ "$code" -eq 0 ] || fail "the run: exit $code"
# Linkwright writes its sections anew in another order.
swap_sections() { sed -i 's/^\[Setting_0\]/[Setting_X]/; s/^\[Setting_1\]/[Setting_0]/; s/^\[Setting_X\]/[Setting_1]/' "$1"; }
swap_sections "$settings"
undo_tool
[ "$code" -eq 0 ] || fail "undo after renumbering: exit $code"
swap_sections "$work/settings-before"
cmp -s "$settings" "$work/settings-before" || fail "undo did not put back the setting where it now is: $(diff <(tr -d '\r' <"$work/settings-before") <(tr -d '\r' <"$settings"))"
# A record that lost its last change is not what the run did.
demo_with KX.EXE
run_tool --yes
cp "$settings" "$work/settings-after-run"
for record in "$backup"/Run-*.ini; do
  tr -d '\r' <"$record" | sed '/^\[Change_0\]/,$d' | sed 's/$/\r/' >"$work/cut" && cp "$work/cut" "$record"
done
undo_tool
[ "$code" -eq 3 ] && grep -qF 'cut short' "$work/err" || fail "a record cut short: exit $code"
cmp -s "$settings" "$work/settings-after-run" || fail "Setting.ini changed after a record cut short"
done_scenario

scenario="undo puts back each section on its own: two local settings of one server, a section added since, a clock gone back"
# Two settings of the local server under two of its names, each with its own driver.
demo_with KX.EXE
{
  tr -d '\r' <"$settings" | sed 's/^Count=.*/Count=3/'
  printf '[Setting_2]\nSQLServer=(local)\nSQLInstance=\nDriver=SQL Native Client\nProtocol=\n'
} | sed 's/$/\r/' >"$work/two-local" && mv "$work/two-local" "$settings"
cp "$settings" "$work/settings-before"
run_tool --yes
[ "$code" -eq 0 ] || fail "the run over two local settings: exit $code"
[ "$(tr -d '\r' <"$settings" | grep -c '^SQLServer=(local)$')" -eq 2 ] || fail "a local setting is not stored as (local)"
undo_tool
[ "$code" -eq 0 ] || fail "undo of two local settings: exit $code: $(cat "$work/out")"
cmp -s "$settings" "$work/settings-before" ||
  fail "each section did not get back what it had: $(diff <(tr -d '\r' <"$work/settings-before") <(tr -d '\r' <"$settings"))"
# The same server added since, with the new driver: only the section the run wrote goes back.
demo_with KX.EXE
run_tool --yes
[ "$code" -eq 0 ] || fail "the run: exit $code"
added=$(printf '[Setting_2]\r\nSQLServer=(local)\r\nSQLInstance=\r\nDriver=SQL Server Native Client 10.0\r\nProtocol=\r\n')
{ sed 's/^Count=2\r$/Count=3\r/' "$settings"; printf '%s\r\n' "$added"; } >"$work/added" && mv "$work/added" "$settings"
undo_tool
[ "$code" -eq 0 ] || fail "undo with a section added since: exit $code: $(cat "$work/out")"
[ "$(tr -d '\r' <"$settings" | sed -n '/^\[Setting_2\]$/,$p' | grep -c '^Driver=SQL Server Native Client 10.0$')" -eq 1 ] ||
  fail "the section added since was put back too: $(tr -d '\r' <"$settings")"
tr -d '\r' <"$settings" | sed -n '/^\[Setting_0\]$/,/^\[Setting_1\]$/p' | grep -qx 'Driver=SQL Server' ||
  fail "the run's own section was not put back"
# A run at 02:50, an undo at 02:55, the clock back an hour, a run at 02:10: the undo puts
# back the last run, whatever the names' times say.
demo_with KX.EXE
set_clock() { sed -i "/^LocalTime=/d; s/^\[System\]\$/[System]\nLocalTime=$1/" "$machine/machine.ini"; }
set_clock "2026-10-25 02:50:00"
run_tool --yes
[ "$code" -eq 0 ] || fail "the run at 02:50: exit $code"
set_clock "2026-10-25 02:55:00"
undo_tool
[ "$code" -eq 0 ] || fail "the undo at 02:55: exit $code"
set_clock "2026-10-25 02:10:00"
run_tool --yes
[ "$code" -eq 0 ] || fail "the run at 02:10: exit $code"
set_clock "2026-10-25 02:15:00"
undo_tool
[ "$code" -eq 0 ] || fail "the undo after the clock went back: exit $code"
grep -qx $'put back: Setting_0: localhost\t\tSQL Server\t' "$work/out" ||
  fail "the run after the clock went back was not put back: $(cat "$work/out")"
done_scenario

scenario="the Backup folder is the user's alone: another user's folder or file is not taken, a run that keeps no record says so"
other=""
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then other=nobody; fi
if [ -n "$other" ]; then
  chmod 755 "$work"  # the other user reaches the machine
  # Another user made the Backup folder before the first run: nothing goes into it.
  demo_with KX.EXE
  mkdir -p "$backup"
  chmod 777 "$backup"
  chown "$other" "$backup"
  run_tool --yes --json
  [ "$code" -eq 0 ] || fail "the run: exit $code"
  [ "$(json '.undoable')" = false ] || fail "the result does not say that undo cannot put the run back"
  [ -z "$(ls -A "$backup")" ] || fail "something was written into another user's folder"
  expect_line $'\t変更の記録 失敗[C:\\ProgramData\\TARNIK\\BrevarkBackup]'
  # A folder of ours left open by an earlier version: the run closes it; a file another
  # user planted there is not taken by undo.
  demo_with KX.EXE KZ.EXE
  mkdir -p "$backup"
  chmod 777 "$backup"
  runuser -u "$other" -- sh -c "printf '[Record]\r\nCount=1\r\nUndo=0\r\n[Change_0]\r\nKind=InstalledVersion\r\nBefore=6.6.6.6\r\nAfter=10.0.0.0\r\nAdded=0\r\n' >'$backup/Run-20000101-000000.ini'"
  run_tool --yes --json
  [ "$code" -eq 0 ] && [ "$(json '.undoable')" = true ] || fail "the run over an open Backup folder: exit $code"
  [ "$(stat -c %a "$backup")" = 700 ] || fail "the Backup folder is still open: $(stat -c %a "$backup")"
  undo_tool
  [ "$code" -eq 0 ] || fail "undo: exit $code"
  grep -qF "not taken (another user may have written it): C:\\ProgramData\\TARNIK\\BrevarkBackup\\Run-20000101-000000.ini" "$work/out" ||
    fail "the planted record is not named"
  grep -q '"InstalledVersion"="8.0.0.0"' "$machine/registry.reg" || fail "InstalledVersion is not the value before the run"
  # Another user, who may not read the records: says so, and fails.
  code=0
  runuser -u "$other" -- env BREVARK_MACHINE="$machine" "$undo" >"$work/out" 2>"$work/err" || code=$?
  [ "$code" -eq 3 ] && grep -qF "holds records that this user may not read" "$work/err" ||
    fail "another user's undo: exit $code: $(cat "$work/out" "$work/err")"
  # Opened to others after the run: undo takes nothing from it.
  run_tool --yes
  chmod 777 "$backup"
  undo_tool
  [ "$code" -eq 3 ] && grep -qF "is not this user's alone" "$work/err" || fail "an open Backup folder: exit $code"
  grep -q '"InstalledVersion"="10.0.0.0"' "$machine/registry.reg" || fail "undo went by an open folder"
  chmod 700 "$work"
fi
done_scenario

scenario="undo's registry step stands on its own: no copy needed, a value changed since or without its saved one is left and named"
snac_value() {
  tr -d '\r' <"$machine/registry.reg" | awk -v name="\"$1\"=\"" '
    /^\[/ { on = $0 == "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SNAC]" }
    on && index($0, name) == 1 { value = substr($0, length(name) + 1); sub(/"$/, "", value); print value }'
}
set_snac_value() { sed -i "/^\"InstalledVersion\"=/s/=\".*\"/=\"$1\"/" "$machine/registry.reg"; }
for case in no-copy changed-since saved-value-gone no-record; do
  demo_with KZ.EXE
  run_tool --yes
  [ "$code" -eq 0 ] && [ "$(snac_value InstalledVersion)" = 10.0.0.0 ] || fail "$case: the run did not repair the registry"
  rm -f "$backup"/Setting-*.ini
  case $case in
    no-copy) expected_code=0 expected=8.0.0.0 ;;
    changed-since) set_snac_value 11.0.0.0; expected_code=1 expected=11.0.0.0 ;;
    # The record knows the value before, whatever became of the one the repair saved.
    saved-value-gone) sed -i '/^"_InstalledVersion"=/d' "$machine/registry.reg"; expected_code=0 expected=8.0.0.0 ;;
    no-record) rm -rf "$backup"; expected_code=0 expected=10.0.0.0 ;;
  esac
  undo_tool
  [ "$code" -eq "$expected_code" ] || fail "$case: exit $code, not $expected_code"
  [ "$(snac_value InstalledVersion)" = "$expected" ] || fail "$case: InstalledVersion is $(snac_value InstalledVersion), not $expected"
  [ "$case" != changed-since ] || grep -qF 'left as it is' "$work/out" || fail "$case: the value left is not named"
  [ "$case" != no-record ] || grep -qF 'no record of Brevark' "$work/out" || fail "$case: no word of the missing record"
done
# An undo whose elevation is declined has put nothing back: the next one still can.
demo_with KZ.EXE
run_tool --yes
cp "$machine/machine.ini" "$work/machine.ini"
printf '[Elevation]\r\nAnswer=decline\r\n' >>"$machine/machine.ini"
undo_tool
[ "$code" -eq 1 ] && grep -qF 'FAILED to put back InstalledVersion' "$work/out" || fail "declined undo: exit $code"
cp "$work/machine.ini" "$machine/machine.ini"
undo_tool
[ "$code" -eq 0 ] && [ "$(snac_value InstalledVersion)" = 8.0.0.0 ] || fail "the undo after a declined one: exit $code"
done_scenario

echo "$passed passed, 0 failed"
