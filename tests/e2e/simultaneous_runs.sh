#!/usr/bin/env bash
# End to end: two brevark-run --yes started at the same moment on one PC, 20 times. One run
# treats the product; the other finds the run lock taken (exit 3, nothing changed) or, when
# it comes after, nothing left to treat. Setting.ini holds the new driver at the end, every
# result says what the file holds, the other products' settings stay, and the log holds
# every line of the one treatment. Needs the test database.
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
use_demo_machine "$work/machine"

fail() { echo "FAILED (pair $pair): $*"; cat "$work"/out* "$work"/err* 2>/dev/null; exit 1; }
# The sections other than the treated one's, as the file holds them.
others() { tr -d '\r' <"$settings" | awk '/^\[/ { keep = $0 != section } keep' section="$1"; }

for pair in $(seq 20); do
  # 会計XJ and 販売XJ: a Setting.ini change and a registry repair.
  demo_machine_with "$machine" "$build_dir" KX.EXE KZ.EXE
  treated_section=$(tr -d '\r' <"$settings" | awk '/^\[Setting_/ { s = $0 } /^SQLServer=localhost$/ { print s; exit }')
  others "$treated_section" >"$work/others-before"
  codes=()
  "$run" --yes --json >"$work/out1" 2>"$work/err1" & first=$!
  "$run" --yes --json >"$work/out2" 2>"$work/err2" & second=$!
  for pid in $first $second; do
    code=0
    wait "$pid" || code=$?
    codes+=("$code")
  done
  stored=$(tr -d '\r' <"$settings" | awk -v s="$treated_section" '$0 == s { on = 1; next } /^\[/ { on = 0 } on && /^Driver=/ { sub(/^Driver=/, ""); print }')
  [ "$stored" = "SQL Server Native Client 10.0" ] || fail "Setting.ini holds \"$stored\""
  others "$treated_section" | cmp -s - "$work/others-before" || fail "another product's setting changed"
  locked=0
  for n in 1 2; do
    case "${codes[$((n - 1))]}" in
      3)
        grep -qx 'brevark-run: another Brevark run is working on this PC; nothing changed' "$work/err$n" ||
          fail "run $n: exit 3 without the reason"
        locked=$((locked + 1))
        ;;
      0 | 2)
        # Every product the run reports stands as the machine holds it at the end.
        after=$(jq -r '.products[] | select(.name == "会計XJ") | .after' "$work/out$n")
        [ "$after" = "$stored" ] || fail "run $n says 会計XJ -> \"$after\", the file holds \"$stored\""
        ;;
      *) fail "run $n: exit ${codes[$((n - 1))]}" ;;
    esac
  done
  # One treatment of 会計XJ, whole: its lines once each, in order, nothing lost.
  [ "$(log_text | grep -cxF '開始[会計XJ]')" -eq 1 ] || fail "会計XJ treated $(log_text | grep -cxF '開始[会計XJ]') times"
  log_text | sed -n '/^開始\[会計XJ\]$/,/^\t接続設定更新 成功$/p' | tail -n 1 | grep -qxF $'\t接続設定更新 成功' ||
    fail "the treatment's lines are not whole in the log"
  echo "pair $pair: exits ${codes[*]}, $locked refused by the run lock"
done
echo "20 passed, 0 failed"
