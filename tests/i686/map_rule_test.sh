#!/usr/bin/env bash
# The mapping library the 32-bit Wine is given under qemu-i386: with it, an i386 program
# gets the kernel's MAP_FIXED_NOREPLACE rule, wherever it runs (natively, or through
# qemu-user, which without it takes the flag as a hint). scripts/lib/i386_userland.sh
# builds the library from the same source.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gcc -m32 -O2 -Wall -Werror -o "$work/probe" "$source_dir/tests/i686/map_rule_probe.c"
gcc -m32 -O2 -Wall -Werror -shared -fPIC -o "$work/libmap_fixed_noreplace.so" \
  "$source_dir/tests/i686/map_fixed_noreplace.c" -ldl
if env -u LD_PRELOAD "$work/probe" 2>"$work/without"; then
  echo "without the library: the rule holds here"
else
  echo "without the library: $(cat "$work/without")"
fi
LD_PRELOAD="$work/libmap_fixed_noreplace.so" "$work/probe"
echo "with the library: the rule holds"
