# The window's run against database servers that keep the test connection waiting, and
# what the run must show, for the Linux and the Windows end-to-end scripts alike. Source it
# after postgres.sh, waiting_servers.sh, scripted_user.sh and log_checks.sh; the caller
# defines fail MESSAGE and expect_shown TEXT, sets log and settings, and has the test
# database running without the tests' own libpq time-out (PGCONNECT_TIMEOUT unset), as on
# a user's PC. The product is 会計XJ alone with its three candidate drivers installed.

LOGIN_TIMEOUT_SECONDS=15

# run_against_silent_server PROGRAM WORK POSITION OPENED: the run through a server that
# takes the first connection and never answers. A click on "ログを開く" during that
# attempt (POSITION and OPENED as click_open_log_while_waiting takes them) must open the
# log folder before the attempt ends; the attempt must be given up by the driver's login
# time-out (its words in the log); the other two candidates are refused; the run ends with
# the failure message, the settings as they were and the program ending when its window is
# closed. How long each took is printed, never judged: scripts/bench-window-wait holds the
# window's speed.
run_against_silent_server() {
  local program=$1 work=$2 position=$3 opened=$4 clicker watcher clicked seen accepted gave_up
  rm -f "$work/accepted" "$work/click" "$work/failed-at"
  start_silent_server "$work/accepted" || fail "no silent server"
  cp "$settings" "$work/settings-before"
  click_open_log_while_waiting "$work/accepted" "$opened" "$position" "$work/click" &
  clicker=$!
  # The end of the attempt: when the log first shows a failed test.
  (
    for _ in $(seq 3600); do
      if log_text 2>/dev/null | grep -q $'^\t接続テスト 失敗'; then now_ms >"$work/failed-at"; break; fi
      sleep 0.05
    done
  ) &
  watcher=$!
  PGPORT=$SILENT_PORT scripted_run "$program" "$work/silent" >/dev/null || fail "the scripted user could not finish the run"
  wait "$clicker" "$watcher"
  stop_waiting_servers
  read -r clicked seen <"$work/click"
  [ "$clicked" != - ] || fail "the server never took a connection"
  [ -n "$seen" ] || fail "the click on ログを開く during the attempt opened nothing"
  echo "the log folder opened $((seen - clicked)) ms after the click"
  accepted=$(($(date -r "$work/accepted" +%s%N) / 1000000))
  [ -s "$work/failed-at" ] || fail "no failed test"
  [ "$seen" -le "$(cat "$work/failed-at")" ] || fail "the log folder opened only after the attempt had ended"
  gave_up=$(($(cat "$work/failed-at") - accepted))
  echo "the attempt gave up $gave_up ms after the server took it (login time-out: $LOGIN_TIMEOUT_SECONDS s)"
  log_text | grep -E 'timeout expired|タイムアウト期間が過ぎました' >/dev/null || fail "the driver's time-out is not in the log"
  expect_line $'\t接続テスト[ODBC Driver 17 for SQL Server]'
  expect_line $'\tドライバー設定開始[SQL Server Native Client 10.0]'
  expect_line $'\tドライバー設定開始[SQL Native Client]'
  [ "$(log_text | grep -c $'^\t接続テスト 失敗\[-101\]\[State : \[08001\]')" -eq 3 ] || fail "not three failed tests"
  expect_shown "2022年11月 Windows Update への対策が完了できませんでした。"
  cmp -s "$settings" "$work/settings-before" || fail "Setting.ini changed"
  [ "$SCRIPTED_KILLED" -eq 0 ] || fail "the program did not end when its window was closed"
}

# run_against_slow_server PROGRAM WORK: the run through a server that answers after 2 s:
# the first candidate's test succeeds and the driver is stored, with the usual log lines.
run_against_slow_server() {
  local program=$1 work=$2
  start_slow_server 2 || fail "no slow server"
  PGPORT=$SLOW_PORT scripted_run "$program" "$work/slow" >/dev/null || fail "the scripted user could not finish the run"
  stop_waiting_servers
  expect_line "開始[会計XJ]"
  expect_line $'\t接続テスト[ODBC Driver 17 for SQL Server]'
  expect_line $'\t接続テスト 成功'
  expect_line $'\t接続設定更新[(local)\t\tODBC Driver 17 for SQL Server\t]'
  expect_line $'\t接続設定更新 成功'
  expect_shown "2022年11月 Windows Update への対策が完了しました。"
  grep -q $'^Driver=ODBC Driver 17 for SQL Server\r$' "$settings" || fail "Setting.ini has no new driver"
}
