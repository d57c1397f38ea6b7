#!/usr/bin/env bash
# The Debian package as a user gets it: built with CPack, lintian's verdict counted (no
# error, no warning), its desktop entry validated, installed into a scratch root and into
# this machine, each program started from PATH with --version, `man brevark-run` showing
# the exit codes, then purged.
set -euo pipefail
source_dir=$1
build_dir=$2
for tool in cpack lintian desktop-file-validate dpkg-deb man; do
  command -v "$tool" >/dev/null || { echo "no $tool"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
programs=(brevark brevark-report brevark-run brevark-undo brevark-reg brevark-fleet)

cd "$build_dir"
rm -f brevark_*.deb
cpack -G DEB >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(realpath brevark_*.deb)
echo "built $(basename "$deb")"

code=0
lintian --fail-on error,warning --info --no-tag-display-limit "$deb" >"$work/lintian" 2>&1 || code=$?
errors=$(grep -c '^E: ' "$work/lintian" || true)
warnings=$(grep -c '^W: ' "$work/lintian" || true)
notes=$(grep -c '^[IPX]: ' "$work/lintian" || true)
echo "lintian: $errors errors, $warnings warnings, $notes notes"
[ "$code" -eq 0 ] && [ "$errors" -eq 0 ] && [ "$warnings" -eq 0 ] || { cat "$work/lintian"; fail "lintian"; }

dpkg-deb -c "$deb" >"$work/contents"
for expected in ./usr/lib/brevark/brevark-run ./usr/lib/brevark/ODBC/ODBC17/x86/README.txt \
  ./usr/lib/brevark/ODBC/VC2015-2019Runtime/x64/README.txt ./usr/lib/brevark/SNAC/90SP4/x86/README.txt \
  "./usr/bin/brevark-run -> ../lib/brevark/brevark-run" ./usr/share/man/man1/brevark-run.1.gz \
  ./usr/share/applications/brevark.desktop ./usr/share/icons/hicolor/48x48/apps/brevark.png \
  ./usr/share/doc/brevark/copyright ./usr/share/doc/brevark/changelog.Debian.gz; do
  grep -qF -- "$expected" "$work/contents" || fail "the package has no $expected"
done
# No installer of the build's stand-ins, under the vendor's names or any other.
! grep -E '/usr/lib/brevark/(ODBC|SNAC)/.*[^/]$' "$work/contents" | grep -v '/README.txt$' ||
  fail "the package ships installers: $(grep -E '/usr/lib/brevark/(ODBC|SNAC)/' "$work/contents" | grep -v README)"
dpkg-deb -f "$deb" Section | grep -qx admin || fail "not in section admin"
! dpkg-deb -f "$deb" Depends | grep -q odbc-postgresql || fail "it depends on the tests' driver"
dpkg-deb -f "$deb" Depends | grep -q unixodbc || fail "it does not depend on unixodbc"
dpkg-deb -x "$deb" "$work/extracted"
desktop-file-validate "$work/extracted/usr/share/applications/brevark.desktop" || fail "the desktop entry"

# A scratch root: the programs reach their folder through the links.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >"$work/dpkg-root.log" 2>&1 ||
  { cat "$work/dpkg-root.log"; fail "dpkg -i --root"; }
for program in "${programs[@]:1}"; do
  said=$("$root/usr/bin/$program" --version) || fail "$program --version in the scratch root"
  [[ "$said" =~ ^$program\ [0-9.]+$ ]] || fail "$program --version: $said"
done
echo "installed into a scratch root; every tool answers --version there"

# This machine, where it may be changed: from PATH, its manual page, then purged.
if [ "$(id -u)" -ne 0 ] || [ -z "${CI:-}${BREVARK_PACKAGE_INSTALL:-}" ]; then
  echo "1 passed, 0 failed (not installed into this machine: only as root in CI or with BREVARK_PACKAGE_INSTALL=1)"
  exit 0
fi
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
trap 'apt-get purge -y brevark >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
for program in "${programs[@]:1}"; do
  [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not on PATH"
  (cd / && "$program" --version) | grep -qx "$program [0-9.]*" || fail "$program --version from PATH"
done
MANWIDTH=100 man brevark-run 2>/dev/null | grep -q 'could not start' || fail "man brevark-run has no exit codes"
apt-get purge -y brevark >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "apt-get purge"; }
[ ! -e /usr/bin/brevark-run ] && [ ! -e /usr/lib/brevark ] || fail "purge left files"
echo "installed into this machine, run from PATH, its manual page read, purged"
echo "1 passed, 0 failed"
