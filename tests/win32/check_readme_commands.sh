#!/usr/bin/env bash
# Every Brevark command the Windows README (README.txt in the zip) gives is one the programs
# take: each option after brevark-<tool>.exe is one that the tool's --help lists (the Linux
# tools take the same options).
#   tests/win32/check_readme_commands.sh ZIP LINUX_BIN
set -euo pipefail
zip=$1
bin=$2
[ -x "$bin/brevark-run" ] || { echo "no Linux build in $bin"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
readme=$(find "$work" -maxdepth 2 -name README.txt | head -n 1)
failed=0
checked=0
while IFS= read -r command; do
  tool=${command%%.exe*}
  help=$("$bin/$tool" --help)
  for word in ${command#*.exe}; do
    case "$word" in
      --* | -[a-z]) ;;
      *) continue ;;
    esac
    checked=$((checked + 1))
    if ! grep -qE -- "(^|[^a-z-])$word([^a-z-]|$)" <<<"$help"; then
      echo "README.txt: $tool takes no $word: $command"
      failed=1
    fi
  done
done < <(tr -d '\r' <"$readme" | grep -oE 'brevark-(run|report|undo|fleet)\.exe( +[^ )）]+)*')
[ "$checked" -gt 0 ] || { echo "README.txt: no Brevark command found"; exit 1; }
[ "$failed" -eq 0 ] || exit 1
echo "README.txt: $checked options of its Brevark commands, each one its tool takes"
