#!/usr/bin/env bash
# The mapping library the 32-bit Wine is given under qemu-i386: with it, an i386 program
# gets the kernel's MAP_FIXED_NOREPLACE rule, wherever it runs (natively, or through
# qemu-user, which without it takes the flag as a hint), built as the namespace builds it.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$source_dir/scripts/lib/i386_userland.sh"
gcc -m32 -O2 -Wall -Werror -o "$work/probe" "$source_dir/tests/i686/map_rule_probe.c"
build_map_rule_library "$work"
if env -u LD_PRELOAD "$work/probe" 2>"$work/without"; then
  echo "without the library: the rule holds here"
else
  echo "without the library: $(cat "$work/without")"
fi
LD_PRELOAD="$work/lib/i386-linux-gnu/libmap_fixed_noreplace.so" "$work/probe"
echo "with the library: the rule holds"
