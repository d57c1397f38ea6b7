#!/usr/bin/env bash
# One fuzz target for a bounded time, as a test of the fuzz build:
# fuzz/run_fuzzer.sh PROGRAM CORPUS SOURCE_DIR BUILD_DIR. Seeds from fuzz/corpus/CORPUS (for
# the PE reader, the windres fixtures of build/default); the corpus grows in
# BUILD_DIR/corpora/CORPUS. BREVARK_FUZZ_SECONDS (300) bounds it. A finding fails it, and
# the input that crashed is left in BUILD_DIR/findings/.
set -euo pipefail
program=$1
corpus_name=$2
source_dir=$3
build_dir=$4
seconds=${BREVARK_FUZZ_SECONDS:-300}
name=$(basename "$program")
corpus=$build_dir/corpora/$corpus_name
findings=$build_dir/findings
mkdir -p "$corpus" "$findings"
[ ! -d "$source_dir/fuzz/corpus/$corpus_name" ] || cp -n "$source_dir/fuzz/corpus/$corpus_name"/* "$corpus/"
if [ "$corpus_name" = pe ]; then
  for seed in "$source_dir"/build/default/tests/fixtures/*.exe "$source_dir"/build/default/tests/fixtures/*.dll; do
    [ ! -f "$seed" ] || cp -n "$seed" "$corpus/"
  done
fi
echo "fuzzing $name for ${seconds}s"
if ! "$program" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/$name-" -print_final_stats=1 "$corpus" >"$findings/$name.log" 2>&1; then
  echo "FINDING in $name: see $findings/$name.log"
  tail -n 40 "$findings/$name.log"
  exit 1
fi
grep -E '^stat::number_of_executed_units' "$findings/$name.log" || true
