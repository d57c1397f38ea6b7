#!/usr/bin/env bash
# End to end: the real window under Xvfb and brevark-run, on a demo machine whose database
# server keeps the test connection waiting: one that takes the connection and never
# answers, one that answers after 2 s. The window must go on answering (a click on
# "ログを開く" during the attempt opens the log folder before the attempt ends), each
# attempt must be given up by the login time-out, and the run must go on as it does for
# any failed test.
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
. scripts/lib/waiting_run.sh
work=$(mktemp -d)
trap 'stop_waiting_servers; stop_display; rm -rf "$work"' EXIT
unset PGCONNECT_TIMEOUT
start_display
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
export SCRIPTED_TRACE="$work/trace"

# fresh_machine: the demo machine with 会計XJ alone (Windows sign-in, three candidates),
# every candidate driver installed, so that each is tried through the server in turn.
fresh_machine() {
  use_demo_machine "$work/machine"
  demo_machine_with "$machine" "$build_dir" KX.EXE
  with_every_candidate_driver "$machine"
  rm -f "$work/opened" "$work/trace"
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
opened_mark() { [ -e "$work/opened" ]; }
run_against_silent_server "$work/brevark" "$work" open_log_button opened_mark
[ "$(cat "$work/opened")" = "$machine/drives/c/ProgramData/TARNIK/Brevark" ] || fail "opened: $(cat "$work/opened")"
done_scenario

scenario="a server that answers after 2 s"
fresh_machine
run_against_slow_server "$work/brevark" "$work"
done_scenario

scenario="brevark-run against a server that never answers"
fresh_machine
start_silent_server "$work/accepted"
started=$(now_ms)
code=0
# A guard against a hang only: three attempts, one of them held for the login time-out.
PGPORT=$SILENT_PORT timeout 300 "$build_dir/bin/brevark-run" --yes --progress >"$work/out" 2>"$work/err" || code=$?
took=$(( $(now_ms) - started ))
[ "$code" -ne 124 ] || fail "hung: brevark-run had not ended after 300 s"
[ "$code" -ne 0 ] || fail "exit 0 after three failed tests"
grep -qF '会計XJ: ドライバー設定中[ODBC Driver 17 for SQL Server]' "$work/err" || fail "no progress line"
grep -qF '会計XJ: 接続できませんでした。[SQL Native Client]' "$work/err" || fail "the last candidate was not tried"
echo "brevark-run took $took ms"
stop_waiting_servers
done_scenario

echo "$passed passed, 0 failed"
