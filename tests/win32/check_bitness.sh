#!/usr/bin/env bash
# Every .exe of the Windows zip is a 32-bit program (what ships), and every .exe of the
# 64-bit test build is a 64-bit one: tests/win32/check_bitness.sh ZIP X64_BIN_FOLDER
set -euo pipefail
zip=$1
x64_bin=$2
[ -d "$x64_bin" ] || { echo "bitness: no 64-bit test build at $x64_bin (scripts/build windows-x64)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
mapfile -t shipped < <(find "$work" -name '*.exe')
mapfile -t tested < <(find "$x64_bin" -maxdepth 1 -name '*.exe')
failed=0
# expect PATTERN FILE...: what file(1) says of each FILE matches PATTERN.
expect() {
  local pattern=$1 program said
  shift
  for program in "$@"; do
    said=$(file -b "$program")
    # shellcheck disable=SC2254
    case "$said" in
      $pattern) ;;
      *) echo "bitness: $(basename "$program") is \"$said\""; failed=1 ;;
    esac
  done
}
[ "${#shipped[@]}" -eq 5 ] || { echo "bitness: the zip holds ${#shipped[@]} programs, not 5"; failed=1; }
[ "${#tested[@]}" -ge 5 ] || { echo "bitness: the test build holds ${#tested[@]} programs"; failed=1; }
expect 'PE32 executable (*) Intel 80386*, for MS Windows*' "${shipped[@]}"
expect 'PE32+ executable (*) x86-64*, for MS Windows*' "${tested[@]}"
[ "$failed" -eq 0 ] || exit 1
echo "bitness: the zip's ${#shipped[@]} programs are PE32 Intel 80386, the test build's ${#tested[@]} PE32+ x86-64"
