#!/usr/bin/env bash
# End to end: two runs started at the same moment on one PC, 20 times each way: two
# brevark-run --yes, then the window (under Xvfb, a user answering every box) and
# brevark-run --yes. One run treats the product; the other finds the run lock taken (exit 3
# or the window's message, nothing changed) or, when it comes after, nothing left to treat.
# Setting.ini holds the new driver at the end, every result says what the file holds, the
# other products' settings stay, and the log's treatments are whole. Needs the test database.
set -euo pipefail
[ -n "${BREVARK_TEST_DATABASE:-}" ] || { echo "no test database"; exit 77; }
source_dir=$1
build_dir=$2
cd "$source_dir"
. scripts/lib/log_checks.sh
. scripts/lib/demo_machine.sh
. scripts/lib/xvfb.sh
. scripts/lib/scripted_user.sh
work=$(mktemp -d)
trap 'stop_display; rm -rf "$work"' EXIT
run="$build_dir/bin/brevark-run"
use_demo_machine "$work/machine"

# The reason first, then the end of what each run said, so that a long output cuts nothing
# of the reason.
fail() {
  local file
  echo "FAILED (pair $pair): $*"
  for file in "$work"/out* "$work"/err* "$work/trace"; do
    [ -e "$file" ] || continue
    echo "--- $(basename "$file") (its last 30 lines)"
    tail -n 30 "$file"
  done
  echo "FAILED (pair $pair): $*"
  exit 1
}
# The sections other than the treated one's, as the file holds them.
others() { tr -d '\r' <"$settings" | awk '/^\[/ { keep = $0 != section } keep' section="$1"; }

# fresh_pair: the demo machine with 会計XJ and 販売XJ (a Setting.ini change and a registry
# repair), and what the other sections hold.
fresh_pair() {
  demo_machine_with "$machine" "$build_dir" KX.EXE KZ.EXE
  treated_section=$(tr -d '\r' <"$settings" | awk '/^\[Setting_/ { s = $0 } /^SQLServer=localhost$/ { print s; exit }')
  others "$treated_section" >"$work/others-before"
}
stored_driver() {
  tr -d '\r' <"$settings" | awk -v s="$treated_section" '$0 == s { on = 1; next } /^\[/ { on = 0 } on && /^Driver=/ { sub(/^Driver=/, ""); print }'
}
# check_run N CODE: brevark-run's exit, and what it says against what the machine holds.
check_run() {
  case "$2" in
    3)
      grep -qx 'brevark-run: could not start, nothing changed: 別の Brevark が実行中です。' "$work/err$1" ||
        fail "run $1: exit 3 without the reason"
      locked=$((locked + 1))
      ;;
    0 | 2)
      # Every product the run reports stands as the machine holds it at the end.
      after=$(jq -r '.products[] | select(.name == "会計XJ") | .after' "$work/out$1")
      [ "$after" = "$stored" ] || fail "run $1 says 会計XJ -> \"$after\", the file holds \"$stored\""
      ;;
    *) fail "run $1: exit $2" ;;
  esac
}
# Every treatment of 会計XJ in the log is whole: its start and its store, in order.
check_treatments() {
  local starts stores
  starts=$(log_text | grep -cxF '開始[会計XJ]')
  stores=$(log_text | sed -n '/^開始\[会計XJ\]$/,/^\t接続設定更新 成功$/p' | grep -cxF $'\t接続設定更新 成功')
  [ "$starts" -ge 1 ] && [ "$starts" -eq "$stores" ] || fail "$starts treatments of 会計XJ in the log, $stores whole"
}

for pair in $(seq 20); do
  fresh_pair
  codes=()
  "$run" --yes --json >"$work/out1" 2>"$work/err1" & first=$!
  "$run" --yes --json >"$work/out2" 2>"$work/err2" & second=$!
  for pid in $first $second; do
    code=0
    wait "$pid" || code=$?
    codes+=("$code")
  done
  stored=$(stored_driver)
  [ "$stored" = "SQL Server Native Client 10.0" ] || fail "Setting.ini holds \"$stored\""
  others "$treated_section" | cmp -s - "$work/others-before" || fail "another product's setting changed"
  locked=0
  for n in 1 2; do check_run "$n" "${codes[$((n - 1))]}"; done
  # One treatment of 会計XJ, whole: its lines once each, in order, nothing lost.
  [ "$(log_text | grep -cxF '開始[会計XJ]')" -eq 1 ] || fail "会計XJ treated $(log_text | grep -cxF '開始[会計XJ]') times"
  check_treatments
  echo "pair $pair: exits ${codes[*]}, $locked refused by the run lock"
done

# window_run TRACE [GO]: the window, a user pressing Return on every box it shows until the
# window says its run has ended; what it said lands in TRACE. With GO the user leaves the
# closing message of a treated PC open until the file GO is there. Succeeds when the run
# ended with one of its closing messages.
treated_message='message: 2022年11月 Windows Update への対策が完了しました。'
closing='message: (2022年11月 Windows Update (の影響はありません|への対策が完了)|別の Brevark が実行中です)'
window_run() {
  local trace=$1 main box ended=""
  QT_LOGGING_RULES="brevark.window.info=true" "$build_dir/bin/brevark" >"$trace.out" 2>"$trace" &
  PROGRAM_PID=$!
  main=$(wait_window "Brevark \\(Ver") || { echo "hung: no main window" >>"$trace"; kill "$PROGRAM_PID"; return 1; }
  echo shown >"$trace.shown"
  while box=$(next_box "$main" "$trace"); do
    if [ -z "$box" ]; then ended=1; break; fi
    if [ -n "${2:-}" ] && grep -qF "$treated_message" "$trace"; then
      wait_for test -e "$2" || { echo "hung: the closing message was never let go" >>"$trace"; break; }
    fi
    focus_window "$box"
    xdotool key Return
    wait_for box_taken "$box" || { echo "hung: box $box still shown after its answer" >>"$trace"; break; }
  done
  close_program "$main"
  [ -n "$ended" ] && [ "$SCRIPTED_KILLED" -eq 0 ] && grep -qE "$closing" "$trace"
}

# at_moment N TRACE: whether the window's run has reached moment N of five: 0 its start,
# 1 its main window shown, 2 its question shown, 3 its treatment begun in the log, 4 its
# run ended. A run that the other one has already served never shows the question or
# treats, so its end counts for every moment.
at_moment() {
  grep -q 'run: ended' "$2" 2>/dev/null && return 0
  case $1 in
    0) return 0 ;;
    1) [ -e "$2.shown" ] ;;
    2) grep -qF 'message: 2022年11月 Windows Update への対策が必要です。' "$2" 2>/dev/null ;;
    3) log_text 2>/dev/null | grep -qxF '開始[会計XJ]' ;;
    *) return 1 ;;
  esac
}

start_display
window_locked=0
for pair in $(seq 21 40); do
  fresh_pair
  rm -f "$work/trace" "$work/trace.shown"
  window_run "$work/trace" & window=$!
  # brevark-run at each moment of the window's run in turn: its start, its main window, its
  # question, its treatment, its end.
  wait_for at_moment $((pair % 5)) "$work/trace" || fail "hung: moment $((pair % 5)) of the window's run never came"
  code=0
  "$run" --yes --json >"$work/out1" 2>"$work/err1" || code=$?
  wait "$window" || fail "the window did not end with a closing message"
  stored=$(stored_driver)
  [ "$stored" = "SQL Server Native Client 10.0" ] || fail "Setting.ini holds \"$stored\""
  others "$treated_section" | cmp -s - "$work/others-before" || fail "another product's setting changed"
  locked=0
  check_run 1 "$code"
  # The window says what the PC holds: refused, treated, or nothing left to treat.
  if grep -qF 'message: 別の Brevark が実行中です。' "$work/trace"; then
    window_locked=$((window_locked + 1))
    [ "$locked" -eq 0 ] || fail "both runs were refused"
  elif ! grep -qF 'message: 2022年11月 Windows Update への対策が完了しました。' "$work/trace" &&
    ! grep -qF 'message: 2022年11月 Windows Update の影響はありません。' "$work/trace"; then
    fail "the window ended otherwise: $(grep -o 'message: .*' "$work/trace")"
  fi
  check_treatments
  echo "pair $pair: brevark-run exit $code; window: $(grep -o 'message: .*' "$work/trace" | tail -n 1)"
done
echo "window and brevark-run: the window refused by the run lock $window_locked times of 20"

# A window left open on its closing message holds no lock: its run has ended, and a
# console's run beside it runs (nothing left to treat, so it is compliant).
pair=41
fresh_pair
rm -f "$work/trace" "$work/trace.shown" "$work/trace.go"
window_run "$work/trace" "$work/trace.go" & window=$!
wait_for grep -qF "$treated_message" "$work/trace" || fail "hung: the window never showed its closing message"
code=0
"$run" --yes --json >"$work/out1" 2>"$work/err1" || code=$?
[ "$code" -eq 0 ] || fail "brevark-run beside the window's closing message: exit $code"
[ "$(jq -r .exit "$work/out1")" = 0 ] && [ "$(jq -r .changed "$work/out1")" = false ] ||
  fail "brevark-run beside the window's closing message did not find a treated PC"
touch "$work/trace.go"
wait "$window" || fail "the window did not end with its closing message"
echo "pair $pair: brevark-run beside the window's closing message: exit $code"
echo "41 passed, 0 failed"
