#!/usr/bin/env bash
# End to end on Windows: the real brevark.exe under Wine and Xvfb with the scripted user,
# each scenario on a fresh PC (tests/win32/wine_pc.sh). Checks the log (code page 932,
# CR LF), what the window showed, Setting.ini and the registry afterwards.
set -euo pipefail
source_dir=$1
linux_build=$2
windows_build=$3
cd "$source_dir"
command -v xdotool >/dev/null || { echo "no xdotool"; exit 77; }
. tests/win32/wine_pc.sh
. scripts/lib/scripted_user.sh
# The scripted user reads the window's trace from the launcher's file.
export SCRIPTED_TRACE=$trace
expect_shown() { trace_text | grep -F -- "$1" >/dev/null || fail "not shown: $1"; }
explorer_shows_log_folder() { xwininfo -root -tree | grep -F '"Brevark": ("explorer.exe"' >/dev/null; }
no_explorer() { ! explorer_shows_log_folder; }
# Read to its end (grep -q would leave the reader a closed pipe, a failure under pipefail).
trace_says() { trace_text | grep -xF -- "$1" >/dev/null; }
# close_explorer: the log folder's window gone again (its own process, not Wine's desktop),
# so that a later scenario sees its own.
close_explorer() {
  local id
  for id in $(xwininfo -root -tree | grep -F '"Brevark": ("explorer.exe"' | awk '{ print $1 }'); do
    xdotool windowkill "$id" 2>/dev/null || true
  done
  wait_for no_explorer
}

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
expect_native_client_repaired
done_scenario

scenario="missing drivers installed from the packages beside the program, the window closed during the wait"
fresh_pc
only_product KX.EXE
remove_newer_drivers
# While the runtime's installer runs (held until the user is done), the user presses Esc
# and Alt+F4 on the main window. The window handles its input in turn: once it has traced
# the refusal of the close that Alt+F4 asks for, the Esc before it has been handled too.
# Then the keyboard works as in any dialog: the focus has left the disabled 閉じる for the
# list, Tab moves it on to ログを開く (the window traces each move), and Enter there opens
# the log's folder while the wait goes on.
installer="$drive_c/Brevark/ODBC/VC2015-2019Runtime/$BREVARK_WINE_ARCH/VC_redist_$BREVARK_WINE_ARCH.exe"
marker="$installer.running"
: >"$installer.hold"
(
  refused() { trace_text | grep -F 'close: refused' >/dev/null; }
  wait_for test -e "$marker" || true
  main=$(xdotool search --onlyvisible --name '^Brevark \(Ver' | head -n 1)
  xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  xdotool key Escape alt+F4
  # Still waiting for the installer, and the window still there.
  wait_for refused && [ -e "$marker" ] &&
    xdotool search --onlyvisible --name '^Brevark \(Ver' >/dev/null && echo kept >"$work/closed-during-wait"
  # A click puts the focus in the list; Tab moves it on (the window traces where to), and
  # Enter acts on the control it reached.
  list=$(wine_output "$windows_build/tests/win32/control_centre.exe" "Brevark (Ver" 1001) &&
    xdotool mousemove $list click 1 && xdotool key Tab &&
    wait_for trace_says 'focus: ログを開く' && xdotool key Return &&
    wait_for explorer_shows_log_folder && [ -e "$marker" ] && echo opened >"$work/keyboard-during-wait"
  close_explorer || true
  rm -f "$installer.hold"
) &
closer=$!
scripted_run "$work/brevark" "$work/msi" >/dev/null || fail "the scripted user could not finish the run"
wait "$closer" || true
[ -e "$work/closed-during-wait" ] || fail "closing the window during the wait was not refused"
[ -e "$work/keyboard-during-wait" ] || fail "Tab and Enter did not reach ログを開く during the wait"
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

# Servers that keep the driver waiting, as on a PC whose database server is switched off or
# behind a VPN that is down: from here on without the tests' own libpq time-out.
unset PGCONNECT_TIMEOUT
. scripts/lib/postgres.sh
. scripts/lib/waiting_servers.sh
. scripts/lib/waiting_run.sh
trap 'stop_waiting_servers; stop_wineserver; stop_display; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
# The "ログを開く" button (control 1009) where Windows has put it on the screen.
open_log_button() { wine_output "$windows_build/tests/win32/control_centre.exe" "Brevark (Ver" 1009; }
# Wine's explorer is the PC's opener of folders: the click has been acted on once it runs
# for the log folder; it then shows the folder in a window titled with the folder's name.
explorer_started_for_log_folder() { pgrep -f 'explorer\.exe .*ProgramData.TARNIK.Brevark' >/dev/null; }

scenario="a server that takes the connection and never answers: the window answers meanwhile"
fresh_pc
only_product KX.EXE
run_against_silent_server "$work/brevark" "$work" open_log_button explorer_started_for_log_folder
# Its window comes after its start, later on a slow PC.
wait_for explorer_shows_log_folder || fail "Wine's explorer did not show the log folder"
done_scenario

scenario="a server that answers after 2 s"
fresh_pc
only_product KX.EXE
run_against_slow_server "$work/brevark" "$work"
done_scenario

echo "$passed passed, 0 failed"
