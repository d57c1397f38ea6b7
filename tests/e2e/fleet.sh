#!/usr/bin/env bash
# End to end: a fleet of 60 PCs (machine directories made from the demo sources in six
# kinds of state), brevark-run --yes --report-to run on all of them at once as a deployment
# tool does, then brevark-fleet's text, CSV and HTML (rendered by a real browser) checked
# PC by PC against the states the machines were made in. Bad files in the folder are named
# and not counted; no report holds a password; a link in the folder is replaced, not
# followed; a folder that cannot take the report leaves the run as it was.
set -euo pipefail
[ -n "${BREVARK_TEST_DATABASE:-}" ] || { echo "no test database"; exit 77; }
command -v chromium >/dev/null || { echo "no chromium"; exit 77; }
source_dir=$1
build_dir=$2
cd "$source_dir"
. scripts/lib/browser.sh
. scripts/lib/log_checks.sh
. scripts/lib/scripted_user.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fleet_tool="$build_dir/bin/brevark-fleet"
fail() { echo "FAILED: $*"; exit 1; }

scripts/make-fleet "$work/fleet" "$build_dir" 60 >/dev/null
results="$work/fleet/results"
# Someone put a link where a PC's report goes; it must be replaced, its target untouched.
echo "not a report" >"$work/target"
ln -s "$work/target" "$results/FLEET-01.json"
"$work/fleet/run-all" 8
[ "$(cat "$work/target")" = "not a report" ] || fail "the report was written through a link"
[ ! -L "$results/FLEET-01.json" ] || fail "the link is still there"
[ "$(ls -A "$results" | wc -l)" -eq 60 ] || fail "not 60 files in the results: $(ls -A "$results")"
! grep -r -l -e 'kx-pass' -e 'kx_user' "$results" >/dev/null || fail "a report holds the run's credentials"
echo "60 PCs ran and reported"

# Files that are not reports, beside them.
echo "hello" >"$results/notes.json"
head -c 300 "$results/FLEET-01.json" >"$results/cut-short.json"
sed 's/"schema_version": 1/"schema_version": 2/' "$results/FLEET-02.json" >"$results/next-schema.json"
echo '{"name": "package", "version": "1.0"}' >"$results/package.json"
truncate -s 100M "$results/huge.json"

code=0
"$fleet_tool" "$results" --csv "$work/fleet.csv" --html "$work/fleet.html" >"$work/summary" || code=$?
[ "$code" -eq 1 ] || fail "brevark-fleet: exit $code, not 1 (PCs need someone)"
count_of() { sed -n '/^PCs by state:/,/^products by state:/p' "$work/summary" | awk -v s="$1" '$1 == s { print $2 }'; }
expected_count() { awk -F'\t' -v s="$1" '$2 == s' "$work/fleet/expected.tsv" | wc -l; }
grep -qx 'PCs reported: 60' "$work/summary" || fail "not 60 PCs reported: $(head -n 1 "$work/summary")"
for state in failed needs-sign-in still-affected treated not-affected; do
  [ "$(count_of "$state")" -eq "$(expected_count "$state")" ] || fail "$state: $(count_of "$state") PCs, not $(expected_count "$state")"
done
# The same for other tools as one JSON document; every PC to visit with its run's id, which
# is the one its report carries.
code=0
"$fleet_tool" "$results" --json >"$work/summary.json" || code=$?
[ "$code" -eq 1 ] || fail "brevark-fleet --json: exit $code, not 1"
for state in failed needs-sign-in still-affected treated not-affected; do
  [ "$(jq --arg s "$state" '.pcs_by_state[$s]' "$work/summary.json")" -eq "$(expected_count "$state")" ] ||
    fail "--json: $state: $(jq --arg s "$state" '.pcs_by_state[$s]' "$work/summary.json") PCs"
done
jq -r '.pcs_needing_someone[] | [.computer_name, .run_id] | @tsv' "$work/summary.json" >"$work/needing-ids"
[ -s "$work/needing-ids" ] || fail "--json names no PC that needs someone"
while IFS=$'\t' read -r name id; do
  [ "$id" = "$(jq -r .run_id "$results/$name.json")" ] || fail "--json: $name's run id $id is not its report's"
done <"$work/needing-ids"
# An empty or mistaken folder is no fleet of compliant PCs.
mkdir -p "$work/no-reports" && echo "hello" >"$work/no-reports/notes.json"
for folder in "$work/no-reports" "$work/empty"; do
  mkdir -p "$folder"
  code=0
  "$fleet_tool" "$folder" >"$work/out" 2>"$work/err" || code=$?
  [ "$code" -eq 2 ] && grep -qF "holds no report of brevark-run" "$work/err" || fail "$folder: exit $code: $(cat "$work/err")"
done
for bad in "notes.json	not JSON" "cut-short.json	not JSON" "next-schema.json	schema version 2, not 1" \
  "package.json	not a report of brevark-run" "huge.json	too large for a report"; do
  grep -qF "  $bad" "$work/summary" || fail "bad report not named: $bad"
done
grep -qx 'bad reports (not counted): 5' "$work/summary" || fail "not 5 bad reports"
# Every PC that needs someone is listed, with its product and outcome.
while IFS=$'\t' read -r name state; do
  case "$state" in
    failed | needs-sign-in) grep -qE "^  $name	$state	run [0-9]{8}-[0-9]{6}-[0-9a-f]{6}\$" "$work/summary" || fail "$name ($state) is not listed" ;;
    *) ! grep -q "^  $name	" "$work/summary" || fail "$name ($state) is listed as needing someone" ;;
  esac
done <"$work/fleet/expected.tsv"
grep -qF '    会計XJ	failed	接続できませんでした。[SQL Native Client]' "$work/summary" || fail "no outcome text"
echo "the text summary matches the fleet"

# The CSV: a byte-order mark, CR LF, a row per PC and product; the PC's state PC by PC.
[ "$(head -c 3 "$work/fleet.csv" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the CSV has no byte-order mark"
[ "$(grep -c $'\r$' "$work/fleet.csv")" -eq "$(wc -l <"$work/fleet.csv")" ] || fail "a CSV line without CR LF"
tail -n +2 "$work/fleet.csv" | tr -d '\r' | awk -F, '{ print $1 "\t" $9 }' | sort -u >"$work/csv-states"
sort "$work/fleet/expected.tsv" | cmp -s - "$work/csv-states" || fail "the CSV's states differ: $(sort "$work/fleet/expected.tsv" | diff - "$work/csv-states")"
echo "the CSV matches the fleet, PC by PC"

# The HTML as a browser renders it: its counts, and every PC in the table with its state.
browser_dom "$work/fleet.html" >"$work/dom.html"
grep -qF '<span id="pcs-reported">60</span>' "$work/dom.html" || fail "the page does not say 60 PCs"
for state in failed needs-sign-in still-affected treated not-affected; do
  shown=$(grep -o "<tr data-state=\"$state\"><th>$state</th><td class=\"count\">[0-9]*" "$work/dom.html" | grep -o '[0-9]*$')
  [ "$shown" = "$(expected_count "$state")" ] || fail "the page shows $shown PCs $state, not $(expected_count "$state")"
done
page_states() {
  grep -o '<tr data-pc-state="[a-z-]*"[^>]*><td class="name">FLEET-[0-9]*' "$1" |
    sed 's/<tr data-pc-state="\([a-z-]*\)"[^>]*><td class="name">\(.*\)/\2\t\1/' | sort -u
}
page_states "$work/dom.html" >"$work/page-states"
sort "$work/fleet/expected.tsv" | cmp -s - "$work/page-states" || fail "the page's states differ"
grep -qF '<span id="bad-reports">5</span>' "$work/dom.html" || fail "the page does not count 5 bad reports"
# In Japanese, with when and from where it was made.
grep -qF '<html lang="ja">' "$work/dom.html" && grep -qF '<h2>対応が必要な PC（結果別）</h2>' "$work/dom.html" ||
  fail "the page is not in Japanese"
grep -qF "<span id=\"folder\">$results</span>" "$work/dom.html" || fail "the page does not name its folder"
grep -qE '<span id="made-at">[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}Z</span>' "$work/dom.html" || fail "the page has no time"
# The PCs that need someone by outcome: one row per state, product and outcome, its count
# that of its PCs, the counts adding up to the products that need someone.
need_rows=$(grep -c '<tr data-outcome-state=' "$work/dom.html")
[ "$need_rows" -lt "$(grep -c '^  FLEET' "$work/summary")" ] || fail "the outcomes are not grouped: $need_rows rows"
grep '<tr data-outcome-state=' "$work/dom.html" |
  sed 's/.*<td class="count">\([0-9]*\)<\/td><td>\(.*\)<\/td><\/tr>/\1 \2/' |
  while read -r count names; do
    [ "$count" -eq "$(tr ',' '\n' <<<"$names" | grep -c FLEET)" ] || fail "a count is not its PCs: $count $names"
  done
grep -o '<tr data-outcome-state="failed"><td>failed</td><td>会計XJ</td><td>接続できませんでした。\[SQL Native Client\]</td><td class="count">[0-9]*' "$work/dom.html" |
  grep -q . || fail "no row for 会計XJ's failed connection"
# Filtered from the address: only the failed PCs are shown.
_browser --dump-dom "file://$(realpath "$work/fleet.html")#state=failed" >"$work/filtered.html"
shown=$(grep -o '<span id="pcs-shown">[0-9]*' "$work/filtered.html" | grep -o '[0-9]*$')
[ "$shown" -eq "$(grep -o '<tr data-pc-state="failed">' "$work/filtered.html" | wc -l)" ] && [ "$shown" -gt 0 ] ||
  fail "the filter shows $shown rows"
! grep -q '<tr data-pc-state="\(treated\|not-affected\|needs-sign-in\)">' "$work/filtered.html" ||
  fail "the filter shows PCs of another state"
# In English when asked.
"$fleet_tool" "$results" --html "$work/fleet-en.html" --lang en >/dev/null || true
grep -qF '<html lang="en">' "$work/fleet-en.html" && grep -qF '<h2>PCs that need someone, by outcome</h2>' "$work/fleet-en.html" ||
  fail "the English page"
echo "the page matches the fleet, PC by PC, groups by outcome, filters, in Japanese or English"

# Ten thousand PCs, their reports made here: the page's counts and its filter.
big="$work/big"
scripts/make-fleet-reports "$big" 10000
"$fleet_tool" "$big" --html "$work/big.html" >"$work/big-summary" || true
grep -qx 'PCs reported: 10000' "$work/big-summary" || fail "not 10000 PCs: $(head -n 3 "$work/big-summary")"
_browser --dump-dom "file://$(realpath "$work/big.html")#state=needs-sign-in" >"$work/big-dom.html"
grep -qF '<span id="pcs-reported">10000</span>' "$work/big-dom.html" || fail "the big page does not say 10000"
[ "$(grep -o '<span id="pcs-shown">[0-9]*' "$work/big-dom.html" | grep -o '[0-9]*$')" -eq 2500 ] ||
  fail "the big page's filter does not count the 2500 PCs that need a sign-in"
# Drawn a page at a time: the first 500 of them, of that state alone.
[ "$(grep -o '<tr data-pc-state="needs-sign-in">' "$work/big-dom.html" | wc -l)" -eq 500 ] &&
  [ "$(grep -o '<tr data-pc-state=' "$work/big-dom.html" | wc -l)" -eq 500 ] || fail "the big page did not draw the first 500 of them"
[ "$(grep -c '<tr data-outcome-state=' "$work/big-dom.html")" -eq 2 ] || fail "the big page's outcomes are not two rows"
echo "10000 PCs: counted, grouped and filtered"

# Stale: every report is from before tomorrow.
tomorrow=$(date -u -d tomorrow +%F)
"$fleet_tool" "$results" --since "$tomorrow" >"$work/stale" || true
grep -qx "PCs reported: 60 (60 stale: last report before $tomorrow)" "$work/stale" || fail "not all stale: $(head -n 1 "$work/stale")"

# Outputs in a folder others may write: a link planted at the page's name is replaced, not
# written through; a temporary file that a killed writer of a PC's report left is taken
# away by the next write, and nothing else of the folder.
echo "not to be written" >"$work/victim"
ln -s "$work/victim" "$work/planted.html"
code=0
"$fleet_tool" "$results" --html "$work/planted.html" >/dev/null 2>"$work/err" || code=$?
[ "$code" -eq 1 ] || fail "brevark-fleet: exit $code, not 1: $(cat "$work/err")"
[ "$(cat "$work/victim")" = "not to be written" ] || fail "the page was written through a planted link"
[ -f "$work/planted.html" ] && [ ! -L "$work/planted.html" ] && grep -q '<html' "$work/planted.html" ||
  fail "the page is not a file of its own"
pc="$work/fleet/pcs/FLEET-07"
touch "$results/.FLEET-07.json.4242.tmp" "$results/.FLEET-08.json.4242.tmp" "$results/.FLEET-07.json.x.tmp"
BREVARK_MACHINE="$pc" "$build_dir/bin/brevark-run" --report-to "$results" >/dev/null 2>&1 || true
[ ! -e "$results/.FLEET-07.json.4242.tmp" ] || fail "the killed writer's temporary file is still there"
[ -e "$results/.FLEET-08.json.4242.tmp" ] && [ -e "$results/.FLEET-07.json.x.tmp" ] || fail "another file was removed"
echo "outputs replace planted links, and a killed writer's leftover goes"

# A link planted at the temporary file's own name after the leftovers went and before the
# file is made (the writer held by strace at its last read of the folder, counted on a copy
# of it): the file is not made through it, and the report is said not to be written.
cp -a "$results" "$work/probe"
BREVARK_MACHINE="$pc" strace -f -qq -o "$work/probe-trace" -P "$work/probe" -e trace=getdents64 \
  "$build_dir/bin/brevark-run" --report-to "$work/probe" >/dev/null 2>&1 || true
calls=$(grep -c 'getdents64(' "$work/probe-trace" || true)
[ "$calls" -gt 0 ] || fail "the writer never read the folder: $(cat "$work/probe-trace")"
echo "not to be written" >"$work/victim"
BREVARK_MACHINE="$pc" strace -f -qq -o "$work/trace" -P "$results" -e trace=getdents64 \
  -e inject=getdents64:signal=SIGSTOP:when="$calls" \
  "$build_dir/bin/brevark-run" --report-to "$results" >/dev/null 2>"$work/err" &
tracer=$!
wait_for grep -qs 'stopped by SIGSTOP' "$work/trace" || fail "hung: the writer never read the folder"
held=$(awk '/stopped by SIGSTOP/ { print $1; exit }' "$work/trace")
ln -s "$work/victim" "$results/.FLEET-07.json.$held.tmp"
kill -CONT "$held"
wait "$tracer" || true
[ "$(cat "$work/victim")" = "not to be written" ] || fail "the report was written through a link at its temporary name"
grep -qF "the report could not be written to $results" "$work/err" || fail "the refused write was not said: $(cat "$work/err")"
rm "$results/.FLEET-07.json.$held.tmp"
echo "a link at the temporary file's name is not followed"

# A folder that cannot take the report: said on stderr and in the log; the run's exit code.
log="$pc/drives/c/ProgramData/TARNIK/Brevark/Log.txt"
code=0
BREVARK_MACHINE="$pc" "$build_dir/bin/brevark-run" --yes --report-to "$work/target" >/dev/null 2>"$work/err" || code=$?
[ "$code" -eq 0 ] || fail "a folder that cannot take the report changed the exit code to $code"
grep -qF "the report could not be written to $work/target" "$work/err" || fail "no stderr line"
log_text | grep -qF "	レポート出力 失敗[$work/target]" || fail "no log line"
echo "a folder that cannot take the report leaves the run as it was"
echo "1 passed, 0 failed"
