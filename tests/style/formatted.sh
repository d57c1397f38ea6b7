#!/usr/bin/env bash
# Every C++ file of the project as .clang-format lays it out: the names of those that are
# not, and the first of their differences.
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "clang-format is not installed (scripts/setup installs it)"; exit 77; }
mapfile -t files < <(find bench core fuzz platform tests text tools ui -name '*.cc' -o -name '*.h' | sort)
[ "${#files[@]}" -gt 100 ] || { echo "FAILED: only ${#files[@]} C++ files found"; exit 1; }
# One run for all: each difference is a warning that begins with its file's name.
said=$(clang-format --dry-run "${files[@]}" 2>&1) || { echo "FAILED: clang-format: $said" | head -20; exit 1; }
mapfile -t unformatted < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: .*/\1/p' <<<"$said" | uniq)
if [ "${#unformatted[@]}" -gt 0 ]; then
  echo "FAILED: ${#unformatted[@]} of ${#files[@]} files do not follow .clang-format (clang-format -i FILE mends them):"
  printf '  %s\n' "${unformatted[@]}"
  clang-format --dry-run "${unformatted[0]}" 2>&1 | head -20
  exit 1
fi
echo "all ${#files[@]} C++ files follow .clang-format"
