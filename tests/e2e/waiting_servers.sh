#!/usr/bin/env bash
# End to end: the real window under Xvfb and brevark-run, on a demo machine whose database
# server keeps the test connection waiting: one that takes the connection and never
# answers, one that answers after 2 s. The window must go on answering (a click on
# "ログを開く" during the attempt opens the log folder within 1 s), each attempt must give
# up within the login time-out, and the run must go on as it does for any failed test.
# Needs the test database. Without the tests' own libpq time-out, as on a user's PC.
set -euo pipefail
[ -n "${BREVARK_TEST_DATABASE:-}" ] || { echo "no test database"; exit 77; }
command -v socat >/dev/null || { echo "no socat"; exit 77; }
source_dir=$1
build_dir=$2
cd "$source_dir"
. scripts/lib/postgres.sh
. scripts/lib/waiting_servers.sh
. scripts/lib/xvfb.sh
. scripts/lib/scripted_user.sh
. scripts/lib/log_checks.sh
. scripts/lib/demo_machine.sh
work=$(mktemp -d)
trap 'stop_waiting_servers; stop_display; rm -rf "$work"' EXIT
unset PGCONNECT_TIMEOUT
start_display
login_timeout=15
passed=0

fail() {
  echo "FAILED ($scenario): $*"
  echo "--- log"; log_text 2>/dev/null || true
  echo "--- window"; cat "$work/trace" 2>/dev/null || true
  exit 1
}
done_scenario() { echo "passed: $scenario"; passed=$((passed + 1)); }
expect_shown() { grep -F -- "$1" "$work/trace" >/dev/null || fail "not shown: $1"; }

# The desktop's opener stands in as a mark of when it was asked to open something.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >"$work/opened.part" && mv "$work/opened.part" "$work/opened"
EOF
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

# The window, with what it shows traced.
cat >"$work/brevark" <<EOF
#!/bin/sh
QT_LOGGING_RULES="brevark.window.info=true" exec "$build_dir/bin/brevark" 2>>"$work/trace"
EOF
chmod +x "$work/brevark"

# fresh_machine: the demo machine with 会計XJ alone (Windows sign-in, three candidates),
# every candidate driver installed, so that each is tried through the server in turn.
fresh_machine() {
  use_demo_machine "$work/machine"
  demo_machine_with "$machine" "$build_dir" KX.EXE
  local driver
  driver=$(sed -n 's/^Driver=//p' "$machine/odbc/odbcinst.ini" | head -n 1)
  printf '[%s]\nDriver=%s\n' "ODBC Driver 17 for SQL Server" "$driver" "SQL Native Client" "$driver" \
    >>"$machine/odbc/odbcinst.ini"
  rm -f "$work/opened" "$work/accepted" "$work/trace"
}

# The "ログを開く" button (dialog units 90, 163, 50 × 14 of 367 × 185) on the screen: without a
# window manager the window's X window is its client area.
open_log_button() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$((X + WIDTH * 115 / 367)) $((Y + HEIGHT * 170 / 185))"
}

scenario="a server that takes the connection and never answers"
fresh_machine
start_silent_server "$work/accepted"
cp "$settings" "$work/settings-before"
click_open_log_while_waiting "$work/accepted" "$work/opened" open_log_button "$work/click" &
clicker=$!
# When the log first shows a failed test: the end of the attempt.
(
  for _ in $(seq 1200); do
    if log_text 2>/dev/null | grep -q $'^\t接続テスト 失敗'; then now_ms >"$work/failed-at"; break; fi
    sleep 0.05
  done
) &
watcher=$!
# No box comes while the attempt waits: the scripted user waits longer for the next one.
PGPORT=$SILENT_PORT SCRIPTED_BOX_SECONDS=$((login_timeout + 3)) scripted_run "$work/brevark" "$work/silent" >/dev/null || fail "the scripted user could not finish the run"
wait "$clicker" "$watcher"
read -r clicked opened <"$work/click"
[ "$clicked" != - ] || fail "the server never took a connection"
[ -n "$opened" ] || fail "the click on ログを開く during the attempt opened nothing"
echo "the log folder opened $((opened - clicked)) ms after the click"
[ $((opened - clicked)) -lt 1000 ] || fail "the log folder opened $((opened - clicked)) ms after the click"
[ "$(cat "$work/opened")" = "$machine/drives/c/ProgramData/TARNIK/Brevark" ] || fail "opened: $(cat "$work/opened")"
# The attempt gives up within the time-out; the next candidates are refused at once.
accepted=$(($(date -r "$work/accepted" +%s%N) / 1000000))
[ -s "$work/failed-at" ] || fail "no failed test"
echo "the attempt gave up $(($(cat "$work/failed-at") - accepted)) ms after the server took it"
[ $(($(cat "$work/failed-at") - accepted)) -le $(((login_timeout + 2) * 1000)) ] || fail "the attempt did not end in time"
log_text | grep -F 'timeout expired' >/dev/null || fail "the driver's time-out is not in the log"
expect_line $'\t接続テスト[ODBC Driver 17 for SQL Server]'
expect_line $'\tドライバー設定開始[SQL Server Native Client 10.0]'
expect_line $'\tドライバー設定開始[SQL Native Client]'
[ "$(log_text | grep -c $'^\t接続テスト 失敗\[-101\]\[State : \[08001\]')" -eq 3 ] || fail "not three failed tests"
expect_shown "2022年11月 Windows Update への対策が完了できませんでした。"
cmp -s "$settings" "$work/settings-before" || fail "Setting.ini changed"
[ "$SCRIPTED_KILLED" -eq 0 ] || fail "the program did not end when its window was closed"
stop_waiting_servers
done_scenario

scenario="a server that answers after 2 s"
fresh_machine
start_slow_server 2
PGPORT=$SLOW_PORT scripted_run "$work/brevark" "$work/slow" >/dev/null || fail "the scripted user could not finish the run"
expect_line "開始[会計XJ]"
expect_line $'\t接続テスト[ODBC Driver 17 for SQL Server]'
expect_line $'\t接続テスト 成功'
expect_line $'\t接続設定更新[(local)\t\tODBC Driver 17 for SQL Server\t]'
expect_line $'\t接続設定更新 成功'
expect_shown "2022年11月 Windows Update への対策が完了しました。"
grep -q $'^Driver=ODBC Driver 17 for SQL Server\r$' "$settings" || fail "Setting.ini has no new driver"
stop_waiting_servers
done_scenario

scenario="brevark-run against a server that never answers"
fresh_machine
start_silent_server "$work/accepted"
started=$(now_ms)
code=0
PGPORT=$SILENT_PORT "$build_dir/bin/brevark-run" --yes >"$work/out" 2>"$work/err" || code=$?
took=$(( $(now_ms) - started ))
[ "$code" -ne 0 ] || fail "exit 0 after three failed tests"
grep -qF '会計XJ: ドライバー設定中[ODBC Driver 17 for SQL Server]' "$work/err" || fail "no progress line"
grep -qF '会計XJ: 接続できませんでした。[SQL Native Client]' "$work/err" || fail "the last candidate was not tried"
echo "brevark-run took $took ms"
[ "$took" -lt $(( (login_timeout + 2 + 5) * 1000 )) ] || fail "took $took ms"
stop_waiting_servers
done_scenario

echo "$passed passed, 0 failed"
