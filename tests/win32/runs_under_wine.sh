#!/usr/bin/env bash
# End to end on Windows: the real brevark.exe under Wine and Xvfb with the scripted user,
# and brevark-run.exe and brevark-undo.exe as a deployment tool starts them,
# each scenario on a PC set up from text sources (the demo machine's registry export
# imported, its files under drive_c), the program and its driver packages in C:\Brevark.
# Checks the log (code page 932, CR LF), Setting.ini and the registry afterwards.
set -euo pipefail
[ -n "${BREVARK_TEST_DATABASE:-}" ] || { echo "no test database"; exit 77; }
source_dir=$1
linux_build=$2
windows_build=$3
cd "$source_dir"
[ -d "$linux_build/tests/fixtures" ] || { echo "no Linux build in $linux_build"; exit 77; }
command -v xdotool >/dev/null || { echo "no xdotool"; exit 77; }
work=$(mktemp -d)
export BREVARK_WINE_ROOT="$work/wine"
. scripts/lib/wine.sh
. scripts/lib/xvfb.sh
. scripts/lib/scripted_user.sh
. scripts/lib/log_checks.sh
trap 'stop_wineserver; stop_display; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
ensure_wine_prefix
save_prefix_state "$work/pristine"
start_display
# Wine's desktop process, started with the server's first program, takes the display.
export BREVARK_WINE_DISPLAY=$DISPLAY

drive_c="$WINEPREFIX/drive_c"
log="$drive_c/ProgramData/TARNIK/Brevark/Log.txt"
settings="$drive_c/ProgramData/TARNIK/Linkwright/Setting.ini"
trace="$work/trace"
# The scripted user reads the window's trace from the launcher's file.
export SCRIPTED_TRACE=$trace
passed=0

# fresh_pc: the PC as the installers left it, with the program folder beside it.
fresh_pc() {
  restore_prefix_state "$work/pristine"
  scripts/make-demo-machine "$work/machine" "$linux_build" >/dev/null
  load_machine_into_prefix "$work/machine"
  install_brevark_into_prefix "$windows_build" "$work/brevark" "$trace"
}

# only_product ENTRY: the demo PC with one product's App Paths entry left of the four.
only_product() {
  local entry
  for entry in KX.EXE KY.EXE KZ.EXE KH.EXE; do
    [ "$entry" = "$1" ] && continue
    wine_said wine reg delete "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\$entry" /f $WINE_PRODUCT_VIEW ||
      fail "reg delete of $entry: $WINE_SAID"
  done
}

# remove_driver NAME: a driver the PC does not have (gone from Wine's list of drivers).
remove_driver() {
  wine_said wine reg delete 'HKLM\Software\ODBC\ODBCINST.INI\ODBC Drivers' /v "$1" /f || fail "reg delete: $WINE_SAID"
  wine_said wine reg delete "HKLM\\Software\\ODBC\\ODBCINST.INI\\$1" /f || fail "reg delete: $WINE_SAID"
}

trace_text() { window_trace "$trace"; }
fail() {
  echo "FAILED ($scenario): $*"
  echo "--- log"; log_text 2>/dev/null || true
  echo "--- window"; trace_text 2>/dev/null || true
  exit 1
}
expect_shown() { trace_text | grep -F -- "$1" >/dev/null || fail "not shown: $1"; }
# registry_value KEY NAME [VIEW]: a value as the registry API gives it, in VIEW (the driver
# manager's when empty; "$WINE_PRODUCT_VIEW" for the products' 32-bit keys). A query that
# fails (an absent value is one) is tried once more, and then said on stderr with Wine's
# words, so that a failing tool is told from a wrong value.
registry_value() {
  local status=0
  wine_said wine reg query "$1" /v "$2" ${3:-} || status=$?
  if [ "$status" -ne 0 ]; then
    echo "reg query $1 /v $2 ${3:-}: exit status $status: $WINE_SAID; trying once more" >&2
    status=0
    wine_said wine reg query "$1" /v "$2" ${3:-} || status=$?
    [ "$status" -eq 0 ] || { echo "reg query $1 /v $2 ${3:-}: exit status $status: $WINE_SAID" >&2; return 0; }
  fi
  printf '%s\n' "$WINE_SAID" | tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p"
}
done_scenario() { echo "passed: $scenario"; passed=$((passed + 1)); }

scenario="the typical event: one product of level 2 with Windows sign-in and SQL Server"
fresh_pc
only_product KX.EXE
remove_driver "ODBC Driver 17 for SQL Server"
scripted_run "$work/brevark" "$work/typical" >/dev/null || fail "the scripted user could not finish the run"
# Every line the log has is in code page 932 and ends with CR LF.
[ "$(grep -c $'\r$' "$log")" -eq "$(wc -l <"$log")" ] || fail "a log line without CR LF"
expect_line "開始[会計XJ]"
expect_line $'\tドライバー設定開始[SQL Server Native Client 10.0]'
expect_line $'\t接続テスト[SQL Server Native Client 10.0]'
expect_line $'\t接続設定更新[(local)\t\tSQL Server Native Client 10.0\t]'
expect_line $'\t接続設定更新 成功'
expect_shown "status: すべての製品で対策済みです。"
expect_shown "2022年11月 Windows Update への対策が完了しました。"
grep -q $'^Driver=SQL Server Native Client 10.0\r$' "$settings" || fail "Setting.ini has no new driver"
done_scenario

scenario="the demo PC: a Corvel sign-in after a wrong password, the Native Client repair"
fresh_pc
SCRIPTED_FIRST_PASSWORD=wrong scripted_run "$work/brevark" "$work/demo" >/dev/null || fail "the scripted user could not finish the run"
expect_line "開始[給与XJ]"
expect_line $'\tCorvel認証ログイン'
log_text | grep 'password authentication failed for user "kx_user"' >/dev/null || fail "the wrong password was not refused"
expect_line $'\t接続設定更新[(local)\t\tSQL Server Native Client 10.0\t]'
expect_line "開始[販売XJ]"
expect_line $'\tレジストリ設定 成功'
expect_shown "ユーザー名、またはパスワードが間違っています。"
expect_shown "2022年11月 Windows Update への対策が完了しました。"
# Read back through the registry API (reg query), as the program reads it.
# A query that fails is the harness's fault and is said in Wine's words; a value that the
# query gives wrong is the program's.
value=$(registry_value 'HKLM\SOFTWARE\Microsoft\SNAC' InstalledVersion "$WINE_PRODUCT_VIEW")
[ "$value" = "10.0.0.0" ] || fail "InstalledVersion not repaired: the registry gives \"$value\""
value=$(registry_value 'HKLM\SOFTWARE\Microsoft\SNAC' _InstalledVersion "$WINE_PRODUCT_VIEW")
[ "$value" = "8.0.0.0" ] || fail "the earlier InstalledVersion not kept: the registry gives \"$value\""
done_scenario

scenario="missing drivers installed from the packages beside the program, the window closed during the wait"
fresh_pc
only_product KX.EXE
for driver in "ODBC Driver 17 for SQL Server" "SQL Server Native Client 10.0" "SQL Native Client"; do
  remove_driver "$driver"
done
# While the runtime's installer runs (held until the user is done), the user presses Esc
# and Alt+F4 on the main window. The window handles its input in turn: once it has traced
# the refusal of the close that Alt+F4 asks for, the Esc before it has been handled too.
installer="$drive_c/Brevark/ODBC/VC2015-2019Runtime/$BREVARK_WINE_ARCH/VC_redist_$BREVARK_WINE_ARCH.exe"
marker="$installer.running"
: >"$installer.hold"
(
  refused() { trace_text | grep -q 'close: refused'; }
  wait_for test -e "$marker" || true
  main=$(xdotool search --onlyvisible --name '^Brevark \(Ver' | head -n 1)
  xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  xdotool key Escape alt+F4
  # Still waiting for the installer, and the window still there.
  wait_for refused && [ -e "$marker" ] &&
    xdotool search --onlyvisible --name '^Brevark \(Ver' >/dev/null && echo kept >"$work/closed-during-wait"
  rm -f "$installer.hold"
) &
closer=$!
scripted_run "$work/brevark" "$work/msi" >/dev/null || fail "the scripted user could not finish the run"
wait "$closer" || true
[ -e "$work/closed-during-wait" ] || fail "closing the window during the wait was not refused"
expect_line $'\tインストール[Microsoft Visual C++ 2017 Redistributable]'
expect_line $'\tインストール開始[Microsoft ODBC Driver 17 for SQL Server]'
[ "$(log_text | grep -cxF $'\tインストール 成功')" -eq 2 ] || fail "not both installations succeeded"
expect_line $'\t接続テスト[ODBC Driver 17 for SQL Server]'
expect_line $'\t接続設定更新[(local)\t\tODBC Driver 17 for SQL Server\t]'
expect_shown "[Microsoft Visual C++ 2017 Redistributable] のインストールを行います。"
expect_shown "[Microsoft ODBC Driver 17 for SQL Server] のインストールを行います。"
expect_shown "2022年11月 Windows Update への対策が完了しました。"
[ "$(registry_value 'HKLM\Software\ODBC\ODBCINST.INI\ODBC Drivers' 'ODBC Driver 17 for SQL Server')" = Installed ] ||
  fail "the package did not register its driver"
grep -q $'^Driver=ODBC Driver 17 for SQL Server\r$' "$settings" || fail "Setting.ini has no new driver"
done_scenario

scenario="No at the question"
fresh_pc
cp "$settings" "$work/settings-before"
SCRIPTED_ANSWER=no scripted_run "$work/brevark" "$work/no" >/dev/null || fail "the scripted user could not finish the run"
expect_shown "2022年11月 Windows Update への対策が必要です。"
! log_text | grep '^開始\[' >/dev/null || fail "a product was treated"
cmp -s "$settings" "$work/settings-before" || fail "Setting.ini changed"
[ "$(registry_value 'HKLM\SOFTWARE\Microsoft\SNAC' InstalledVersion "$WINE_PRODUCT_VIEW")" = "8.0.0.0" ] || fail "the registry changed"
done_scenario

scenario="a product whose database refuses the sign-in"
fresh_pc
only_product KX.EXE
# 会計XJ with the head KQ: its database KQCOMMON is not on the server.
sed -i 's/^HEAD=KX/HEAD=KQ/' "$drive_c/Corvel/KX/BIN/SUBKEY.INI"
cp "$settings" "$work/settings-before"
scripted_run "$work/brevark" "$work/refused" >/dev/null || fail "the scripted user could not finish the run"
expect_line "開始[会計XJ]"
log_text | grep 'database "KQCOMMON" does not exist' >/dev/null || fail "the refusal is not logged"
expect_shown "2022年11月 Windows Update への対策が完了できませんでした。"
cmp -s "$settings" "$work/settings-before" || fail "Setting.ini changed"
done_scenario

scenario="brevark-run.exe and brevark-undo.exe: the typical event treated unattended, then put back"
fresh_pc
only_product KX.EXE
remove_driver "ODBC Driver 17 for SQL Server"
cp "$windows_build/bin/brevark-run.exe" "$windows_build/bin/brevark-undo.exe" "$drive_c/Brevark/"
cp "$settings" "$work/settings-before"
code=0
wine 'C:\Brevark\brevark-run.exe' --yes --json >"$work/run.json" 2>"$work/run.err" || code=$?
[ "$code" -eq 0 ] || fail "brevark-run.exe: exit $code"
[ "$(tr -d '\r' <"$work/run.json" | jq -r '.products[0].after')" = "SQL Server Native Client 10.0" ] ||
  fail "brevark-run.exe did not move the product"
expect_line "開始[会計XJ]"
expect_line $'\t接続設定更新[(local)\t\tSQL Server Native Client 10.0\t]'
grep -q $'^Driver=SQL Server Native Client 10.0\r$' "$settings" || fail "Setting.ini has no new driver"
code=0
wine 'C:\Brevark\brevark-undo.exe' >"$work/undo.out" 2>"$work/undo.err" || code=$?
[ "$code" -eq 0 ] || fail "brevark-undo.exe: exit $code"
cmp -s "$settings" "$work/settings-before" || fail "Setting.ini is not byte for byte as before the run"
expect_line "開始[元に戻す]"
expect_line $'\t接続設定復元 成功'
code=0
wine 'C:\Brevark\brevark-undo.exe' >"$work/undo.out" 2>"$work/undo.err" || code=$?
[ "$code" -eq 0 ] && tr -d '\r' <"$work/undo.out" | grep -qx 'nothing to put back' || fail "the second undo found something"
done_scenario

scenario="brevark-run.exe: a product with its own sign-in and no credentials is skipped, exit 2"
fresh_pc
only_product KY.EXE
cp "$windows_build/bin/brevark-run.exe" "$drive_c/Brevark/"
code=0
wine 'C:\Brevark\brevark-run.exe' --yes --json >"$work/run.json" 2>"$work/run.err" || code=$?
[ "$code" -eq 2 ] || fail "brevark-run.exe: exit $code, not 2"
! log_text | grep -xF '開始[給与XJ]' >/dev/null || fail "給与XJ was treated"
done_scenario

scenario="every .exe tool answers --help and --version as on Linux"
for tool in brevark-report brevark-run brevark-undo brevark-fleet; do
  said=$(wine "$windows_build/bin/$tool.exe" --version | tr -d '\r')
  [[ "$said" =~ ^$tool\ [0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$tool.exe --version: $said"
  wine "$windows_build/bin/$tool.exe" --help | tr -d '\r' | grep -q "^usage: $tool" || fail "$tool.exe --help"
done
done_scenario

scenario="brevark-run.exe --report-to a folder of the prefix, and brevark-fleet.exe reading it"
fresh_pc
only_product KX.EXE
remove_driver "ODBC Driver 17 for SQL Server"
cp "$windows_build/bin/brevark-run.exe" "$windows_build/bin/brevark-fleet.exe" "$drive_c/Brevark/"
mkdir -p "$drive_c/Reports"
code=0
wine 'C:\Brevark\brevark-run.exe' --yes --report-to 'C:\Reports' >"$work/run.out" 2>"$work/run.err" || code=$?
[ "$code" -eq 0 ] || fail "brevark-run.exe: exit $code"
[ "$(ls -A "$drive_c/Reports" | wc -l)" -eq 1 ] || fail "not one file in the folder: $(ls -A "$drive_c/Reports")"
report=$(ls "$drive_c/Reports"/*.json)
[ "$(basename "$report")" = "$(jq -r .pc.computer_name "$report").json" ] || fail "the report is not named after the PC"
bits=64
[ "$BREVARK_WINE_ARCH" = x64 ] || bits=32
jq -e --argjson bits "$bits" '.schema_version == 1 and .pc.windows_bits == $bits and
  (.pc.windows_version | test("^[0-9]+[.][0-9]+[.][0-9]+$")) and (.time | test("Z$")) and
  .products[0].state == "treated" and .products[0].level == 2' "$report" >/dev/null ||
  fail "the report is not as expected: $(cat "$report")"
echo '{"schema_version": 2}' >"$drive_c/Reports/next.json"
head -c 100 "$report" >"$drive_c/Reports/cut.json"
truncate -s 100M "$drive_c/Reports/huge.json"
code=0
wine 'C:\Brevark\brevark-fleet.exe' 'C:\Reports' --csv 'C:\fleet.csv' >"$work/fleet.out" 2>"$work/fleet.err" || code=$?
[ "$code" -eq 0 ] || fail "brevark-fleet.exe: exit $code ($(cat "$work/fleet.err"))"
tr -d '\r' <"$work/fleet.out" | grep -qx 'PCs reported: 1' || fail "brevark-fleet.exe: $(cat "$work/fleet.out")"
tr -d '\r' <"$work/fleet.out" | grep -qE '^  treated +1$' || fail "not one PC treated: $(cat "$work/fleet.out")"
for bad in "next.json	schema version 2, not 1" "cut.json	not JSON" "huge.json	too large for a report"; do
  tr -d '\r' <"$work/fleet.out" | grep -qF "  $bad" || fail "the bad report is not named: $bad"
done
[ "$(tr -d '\r' <"$drive_c/fleet.csv" | sed -n 2p | cut -d, -f9,10)" = "treated,会計XJ" ] || fail "the CSV: $(cat "$drive_c/fleet.csv")"
done_scenario

# Servers that keep the driver waiting, as on a PC whose database server is switched off or
# behind a VPN that is down: from here on without the tests' own libpq time-out.
unset PGCONNECT_TIMEOUT
. scripts/lib/postgres.sh
. scripts/lib/waiting_servers.sh
. scripts/lib/waiting_run.sh
trap 'stop_waiting_servers; stop_wineserver; stop_display; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
# The "ログを開く" button (control 1009) where Windows has put it on the screen.
open_log_button() { wine "$windows_build/tests/win32/control_centre.exe" "Brevark (Ver" 1009 | tr -d '\r'; }
# Wine's explorer is the PC's opener of folders: the click has been acted on once it runs
# for the log folder; it then shows the folder in a window titled with the folder's name.
explorer_started_for_log_folder() { pgrep -f 'explorer\.exe .*ProgramData.TARNIK.Brevark' >/dev/null; }
explorer_shows_log_folder() { xwininfo -root -tree | grep -F '"Brevark": ("explorer.exe"' >/dev/null; }

scenario="a server that takes the connection and never answers: the window answers meanwhile"
fresh_pc
only_product KX.EXE
run_against_silent_server "$work/brevark" "$work" open_log_button explorer_started_for_log_folder
explorer_shows_log_folder || fail "Wine's explorer did not show the log folder"
done_scenario

scenario="a server that answers after 2 s"
fresh_pc
only_product KX.EXE
run_against_slow_server "$work/brevark" "$work"
done_scenario

echo "$passed passed, 0 failed"
