#!/usr/bin/env bash
# What a support engineer finds in the Windows zip: README.txt at its top (Japanese and
# English, UTF-8 with a byte-order mark, CR LF), and in every .exe a version resource whose
# CompanyName, FileDescription, ProductName and FileVersion Windows shows in the file's
# properties: tests/win32/check_zip.sh ZIP VERSION
set -euo pipefail
zip=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
top=$(find "$work" -mindepth 1 -maxdepth 1 -type d)
failed=0
problem() { echo "zip: $*"; failed=1; }
readme="$top/README.txt"
if [ ! -f "$readme" ]; then
  problem "no README.txt at the top"
else
  [ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || problem "README.txt has no byte-order mark"
  [ "$(grep -c $'\r$' "$readme")" -eq "$(wc -l <"$readme")" ] || problem "a README.txt line without CR LF"
  grep -q '【日本語】' "$readme" && grep -q '\[English\]' "$readme" || problem "README.txt is not in Japanese and English"
fi
# resource_value FILE NAME: the value after NAME among the file's UTF-16 strings; the last
# one, as the resources follow the code (which may name the key too).
resource_value() { strings -el "$1" | awk -v name="$2" 'found { value = $0; found = 0 } $0 == name { found = 1 } END { print value }'; }
count=0
while IFS= read -r program; do
  count=$((count + 1))
  name=$(basename "$program")
  [ "$(resource_value "$program" CompanyName)" = TARNIK ] || problem "$name: CompanyName is not TARNIK"
  [ -n "$(resource_value "$program" FileDescription)" ] || problem "$name: no FileDescription"
  [ "$(resource_value "$program" ProductName)" = Brevark ] || problem "$name: ProductName is not Brevark"
  [ "$(resource_value "$program" FileVersion)" = "$version" ] || problem "$name: FileVersion is not $version"
done < <(find "$top" -maxdepth 1 -name '*.exe')
[ "$failed" -eq 0 ] || exit 1
echo "zip: README.txt in Japanese and English (BOM, CR LF); $count programs, each with its version resource"
