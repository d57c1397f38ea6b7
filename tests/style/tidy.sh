#!/usr/bin/env bash
# The core through clang-tidy with the project's .clang-tidy (bugprone, performance): every
# finding is an error, named with its file and line.
set -euo pipefail
source_dir=$1
build_dir=$2
cd "$source_dir"
command -v clang-tidy >/dev/null || { echo "clang-tidy is not installed (scripts/setup installs it)"; exit 77; }
[ -f "$build_dir/compile_commands.json" ] || { echo "FAILED: no compile_commands.json in $build_dir"; exit 1; }
mapfile -t files < <(find core -name '*.cc' | sort)
[ "${#files[@]}" -gt 20 ] || { echo "FAILED: only ${#files[@]} core files found"; exit 1; }
said=$(mktemp)
trap 'rm -f "$said"' EXIT
status=0
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build_dir" --quiet >"$said" 2>&1 || status=$?
findings=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' "$said" | sort -u || true)
if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
  echo "FAILED: clang-tidy on the core (exit $status):"
  if [ -n "$findings" ]; then echo "$findings"; else tail -n 20 "$said"; fi
  exit 1
fi
echo "the ${#files[@]} core files pass clang-tidy"
