#!/usr/bin/env bash
# brevark-report.exe under Wine on a prefix set up the way the products' installers set up
# a PC (their registry entries imported, their files under drive_c), against the Linux tool
# on the same PC held in a machine directory: the same products, field by field; then one
# product's test connection from the Windows tool.
set -euo pipefail
source_dir=$1
linux_build=$2
windows_build=$3
cd "$source_dir"
[ -x "$linux_build/bin/brevark-report" ] || { echo "no Linux build in $linux_build"; exit 77; }
work=$(mktemp -d)
export BREVARK_WINE_ROOT="$work/wine"
. scripts/lib/wine.sh
trap 'stop_wineserver; rm -rf "$work"' EXIT
scripts/make-demo-machine "$work/machine" "$linux_build" >/dev/null
# The network share \\NAS01\Corvel is not there under Wine: it goes on both sides.
rm -rf "$work/machine/shares"
# One server for the prefix from here on: the services it starts are not left holding the
# output of a program the test reads.
start_wineserver
load_machine_into_prefix "$work/machine"

linux=$(BREVARK_MACHINE="$work/machine" "$linux_build/bin/brevark-report" --products)
# Redirected, the Windows tool writes the code page a console's script reads it in: 932 here.
windows=$(wine_output "$windows_build/bin/brevark-report.exe" --products | iconv -f CP932 -t UTF-8)
# The products, up to the entries dropped (Wine has App Paths entries of its own).
products() { sed '/^Dropped App Paths entries/,$d'; }
if ! diff <(printf '%s\n' "$linux" | products) <(printf '%s\n' "$windows" | products); then
  echo "FAILED: the Windows tool sees other products than the Linux tool"
  exit 1
fi
index=$(printf '%s\n' "$windows" | sed -n 's/^\[\([0-9]*\)\] 会計XJ$/\1/p')
[ -n "$index" ] || { echo "FAILED: no product found"; exit 1; }
# On a console (Wine makes one of a terminal, which script(1) gives it) the names show as
# written: the tool hands the console UTF-16, not UTF-8 bytes one at a time.
console=$(wine_guarded script -q -e -c "wine '$windows_build/bin/brevark-report.exe' --products" /dev/null \
  </dev/null | sed -e 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r')
if ! printf '%s\n' "$console" | grep -qx "\[$index\] 会計XJ"; then
  echo "FAILED: the console does not show [$index] 会計XJ:"
  printf '%s\n' "$console" | head -n 5
  exit 1
fi
# Its test connection through the PC's ODBC, when the test database is there.
if [ -n "${BREVARK_TEST_DATABASE:-}" ]; then
  tested=$(wine_output "$windows_build/bin/brevark-report.exe" --test "$index" </dev/null)
  if ! printf '%s\n' "$tested" | grep -qx 'SQL Server Native Client 10.0: \[0\]'; then
    echo "FAILED: the product's test connection did not succeed:"
    printf '%s\n' "$tested"
    exit 1
  fi
fi
# A path outside ASCII reaches the tool whole: it takes the UTF-16 command line.
mkdir -p "$WINEPREFIX/drive_c/資格"
cp "$linux_build/tests/fixtures/app32.exe" "$WINEPREFIX/drive_c/資格/"
versioned=$(wine_output "$windows_build/bin/brevark-report.exe" --version 'C:\資格\app32.exe')
if ! printf '%s\n' "$versioned" | grep -qx 'FileVersion: 5.1.3.7'; then
  echo "FAILED: C:\資格\app32.exe did not reach the tool whole:"
  printf '%s\n' "$versioned"
  exit 1
fi
echo "1 passed, 0 failed"
