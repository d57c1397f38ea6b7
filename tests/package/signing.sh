#!/usr/bin/env bash
# The Windows packages signed as scripts/package signs them (packaging/win32/make-packages),
# with a code-signing certificate made here for the test: every .exe of the zip and the
# .msi verify, a byte changed after signing does not; a key that does not open, a wrong
# password (never printed) and a package without its programs each fail the build.
#   tests/package/signing.sh SOURCE_DIR WINDOWS_BUILD
set -euo pipefail
source_dir=$1
windows_build=$2
osslsigncode=${BREVARK_OSSLSIGNCODE:-osslsigncode}
command -v "$osslsigncode" >/dev/null || { echo "no osslsigncode"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED ($scenario): $*"; [ -f "$work/said" ] && cat "$work/said"; exit 1; }
make_packages="$source_dir/packaging/win32/make-packages"
version=$(basename "$(ls "$windows_build"/Brevark-*.msi)" .msi | sed 's/^Brevark-//')
stage_name="Brevark-$version-win32"
programs=()
for name in brevark brevark-report brevark-run brevark-undo brevark-fleet; do
  programs+=("$windows_build/bin/$name.exe")
done
strip=$(command -v i686-w64-mingw32-strip)

# package_into FOLDER [PROGRAM...]: make-packages on a copy of the build's stage in FOLDER;
# its exit code, and what it said in $work/said.
package_into() {
  local folder=$1
  shift
  rm -rf "$folder" && mkdir -p "$folder/zip"
  cp -r "$windows_build/zip/$stage_name" "$folder/zip/"
  rm -f "$folder/zip/$stage_name"/*.exe
  code=0
  bash "$make_packages" "$strip" "$folder/zip" "$stage_name" "$version" \
    8B3B0E7A-5349-4747-8000-000000000001 "$folder/out.zip" "$folder/out.msi" \
    "$source_dir/packaging/win32/brevark.wxs" "$@" >"$work/said" 2>&1 || code=$?
}

scenario="a certificate made for the test signs every program and the installer"
password='pässwörd with spaces; and $quotes"'
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=Brevark test signer" -addext "extendedKeyUsage=codeSigning" 2>"$work/said" || fail "openssl req"
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/signer.pfx" \
  -passout fd:3 3< <(printf '%s' "$password") 2>"$work/said" || fail "openssl pkcs12"
BREVARK_SIGN_PFX="$work/signer.pfx" BREVARK_SIGN_PASSWORD="$password" package_into "$work/signed" "${programs[@]}"
[ "$code" -eq 0 ] || fail "make-packages: exit $code"
grep -qF "package: signing the programs and the installer with $work/signer.pfx" "$work/said" || fail "it did not say it signs"
! grep -qF -- "$password" "$work/said" || fail "the password was printed"
mkdir -p "$work/unzipped" && (cd "$work/unzipped" && cmake -E tar xf "$work/signed/out.zip")
signed=("$work/signed/out.msi")
while IFS= read -r file; do signed+=("$file"); done < <(find "$work/unzipped" -name '*.exe')
[ "${#signed[@]}" -eq 6 ] || fail "not five programs and the installer: ${signed[*]}"
for file in "${signed[@]}"; do
  "$osslsigncode" verify -CAfile "$work/cert.pem" -in "$file" >"$work/said" 2>&1 ||
    fail "$(basename "$file") does not verify"
done
# The installer holds the signed programs, not the unsigned ones.
mkdir -p "$work/installed" && msiextract -C "$work/installed" "$work/signed/out.msi" >"$work/said" 2>&1 ||
  fail "msiextract"
in_msi=$(find "$work/installed" -name brevark-run.exe)
[ -n "$in_msi" ] && "$osslsigncode" verify -CAfile "$work/cert.pem" -in "$in_msi" >"$work/said" 2>&1 ||
  fail "the MSI's brevark-run.exe is not signed"
echo "passed: $scenario"

scenario="a file changed after signing no longer verifies"
for file in "$work/signed/out.msi" "$work/unzipped/$stage_name/brevark-run.exe"; do
  cp "$file" "$work/changed"
  size=$(stat -c %s "$work/changed")
  printf 'X' | dd of="$work/changed" bs=1 seek=$((size / 2)) conv=notrunc status=none
  ! "$osslsigncode" verify -CAfile "$work/cert.pem" -in "$work/changed" >"$work/said" 2>&1 ||
    fail "$(basename "$file") changed in its middle still verifies"
done
echo "passed: $scenario"

scenario="a wrong password, a key that does not open, a missing key, no programs: the build fails, the password unsaid"
BREVARK_SIGN_PFX="$work/signer.pfx" BREVARK_SIGN_PASSWORD="not-the-password-4711" package_into "$work/wrong" "${programs[@]}"
[ "$code" -ne 0 ] || fail "a wrong password signed"
grep -qF 'could not be signed' "$work/said" || fail "no reason given for the wrong password"
! grep -qF 'not-the-password-4711' "$work/said" || fail "the wrong password was printed"
head -c 600 /dev/urandom >"$work/garbage.pfx"
BREVARK_SIGN_PFX="$work/garbage.pfx" BREVARK_SIGN_PASSWORD="$password" package_into "$work/garbage" "${programs[@]}"
[ "$code" -ne 0 ] || fail "a key that does not open signed"
! grep -qF -- "$password" "$work/said" || fail "the password was printed"
BREVARK_SIGN_PFX="$work/no-such.pfx" BREVARK_SIGN_PASSWORD="$password" package_into "$work/missing" "${programs[@]}"
[ "$code" -ne 0 ] && grep -qF 'is not there' "$work/said" || fail "a missing key: exit $code"
package_into "$work/empty"
[ "$code" -ne 0 ] && [ ! -e "$work/empty/out.msi" ] || fail "an installer without its programs was made"
package_into "$work/unsigned" "${programs[@]}"
[ "$code" -eq 0 ] && [ "$(grep -c . "$work/said")" -eq 1 ] &&
  grep -qx 'package: the programs and the installer are unsigned (BREVARK_SIGN_PFX is not set)' "$work/said" ||
  fail "without a key, not one line that says the packages are unsigned: exit $code"
! "$osslsigncode" verify -CAfile "$work/cert.pem" -in "$work/unsigned/out.msi" >/dev/null 2>&1 || fail "an unsigned MSI verifies"
echo "passed: $scenario"
echo "3 passed, 0 failed"
