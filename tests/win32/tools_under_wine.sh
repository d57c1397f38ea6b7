#!/usr/bin/env bash
# End to end on Windows: brevark-run.exe, brevark-undo.exe and brevark-fleet.exe under Wine
# as a deployment tool starts them, each scenario on a fresh PC (tests/win32/wine_pc.sh).
# They work in one thread, so the 32-bit build runs these through qemu-user too.
set -euo pipefail
source_dir=$1
linux_build=$2
windows_build=$3
cd "$source_dir"
. tests/win32/wine_pc.sh

scenario="brevark-run.exe and brevark-undo.exe: the typical event treated unattended, then put back"
fresh_pc
only_product KX.EXE
remove_driver "ODBC Driver 17 for SQL Server"
cp "$windows_build/bin/brevark-run.exe" "$windows_build/bin/brevark-undo.exe" "$drive_c/Brevark/"
cp "$settings" "$work/settings-before"
code=0
wine 'C:\Brevark\brevark-run.exe' --yes --json >"$work/run.json" 2>"$work/run.err" || code=$?
[ "$code" -eq 0 ] || fail "brevark-run.exe: exit $code"
[ "$(tr -d '\r' <"$work/run.json" | jq -r '.products[0].after')" = "SQL Server Native Client 10.0" ] ||
  fail "brevark-run.exe did not move the product"
expect_line "開始[会計XJ]"
expect_line $'\t接続設定更新[(local)\t\tSQL Server Native Client 10.0\t]'
grep -q $'^Driver=SQL Server Native Client 10.0\r$' "$settings" || fail "Setting.ini has no new driver"
code=0
wine 'C:\Brevark\brevark-undo.exe' >"$work/undo.out" 2>"$work/undo.err" || code=$?
[ "$code" -eq 0 ] || fail "brevark-undo.exe: exit $code"
cmp -s "$settings" "$work/settings-before" || fail "Setting.ini is not byte for byte as before the run"
expect_line "開始[元に戻す]"
expect_line $'\t接続設定復元 成功'
code=0
wine 'C:\Brevark\brevark-undo.exe' >"$work/undo.out" 2>"$work/undo.err" || code=$?
[ "$code" -eq 0 ] && tr -d '\r' <"$work/undo.out" | grep -qx 'nothing to put back' || fail "the second undo found something"
done_scenario

scenario="brevark-run.exe as a management console runs it: stdout and stderr apart, stderr empty, the summary last"
fresh_pc
only_product KX.EXE
remove_driver "ODBC Driver 17 for SQL Server"
cp "$windows_build/bin/brevark-run.exe" "$drive_c/Brevark/"
code=0
wine 'C:\Brevark\brevark-run.exe' --yes >"$work/run.out" 2>"$work/run.err" || code=$?
[ "$code" -eq 0 ] || fail "brevark-run.exe: exit $code"
[ ! -s "$work/run.err" ] || fail "stderr of a treated run: $(cat "$work/run.err")"
last=$(tr -d '\r' <"$work/run.out" | tail -n 1)
[ "${#last}" -lt 2048 ] && [[ "$last" == "brevark-run: "*": compliant; not-affected 0, treated 1, failed 0, still-affected 0, needs-sign-in 0; run "* ]] ||
  fail "the last line is not the summary: $last"
grep -q $'^Driver=SQL Server Native Client 10.0\r$' "$settings" || fail "Setting.ini has no new driver"
done_scenario

scenario="brevark-run.exe: a product with its own sign-in and no credentials is skipped, exit 2; a missing credentials file, exit 3"
fresh_pc
only_product KY.EXE
cp "$windows_build/bin/brevark-run.exe" "$drive_c/Brevark/"
code=0
wine 'C:\Brevark\brevark-run.exe' --yes --json >"$work/run.json" 2>"$work/run.err" || code=$?
[ "$code" -eq 2 ] || fail "brevark-run.exe: exit $code, not 2"
! log_text | grep -xF '開始[給与XJ]' >/dev/null || fail "給与XJ was treated"
# A credentials file that is not there: exit 3, the reason in the report's language.
code=0
wine 'C:\Brevark\brevark-run.exe' --yes --json --credentials 'C:\Brevark\missing.ini' >"$work/run.json" 2>"$work/run.err" || code=$?
[ "$code" -eq 3 ] && [ "$(tr -d '\r' <"$work/run.json" | jq -r .reason)" = '資格情報ファイルがありません。[C:\Brevark\missing.ini]' ] ||
  fail "a missing credentials file: exit $code: $(tr -d '\r' <"$work/run.json")"
grep -qF 'brevark-run: could not start, nothing changed: 資格情報ファイルがありません。' "$work/run.err" ||
  fail "stderr: $(cat "$work/run.err")"
# Redirected, stdout is what PowerShell and cmd decode it as: the OEM code page (932 on a
# Japanese PC) for the text, ASCII alone for the JSON.
[ "$(LC_ALL=C tr -d '\000-\177' <"$work/run.json" | wc -c)" -eq 0 ] || fail "a byte beyond ASCII in --json's stdout"
code=0
wine 'C:\Brevark\brevark-run.exe' --yes --credentials 'C:\Brevark\missing.ini' >"$work/run.out" 2>"$work/run.err" || code=$?
[ "$code" -eq 3 ] || fail "a missing credentials file as text: exit $code"
last=$(iconv -f CP932 -t UTF-8 <"$work/run.out" | tr -d '\r' | tail -n 1) || fail "stdout is not code page 932: $(od -c "$work/run.out" | head)"
[[ "$last" =~ ^brevark-run:\ .+:\ could\ not\ start\;\ 資格情報ファイルがありません。\[C:\\Brevark\\missing\.ini\]\;\ run\ [0-9]{8}-[0-9]{6}-[0-9a-f]{6}$ ]] ||
  fail "the summary line decoded from code page 932: $last"
done_scenario

scenario="brevark-run.exe --credentials on the demo PC: the Corvel sign-in, the Native Client repair"
fresh_pc
cp "$windows_build/bin/brevark-run.exe" "$drive_c/Brevark/"
printf '[給与XJ]\r\nUser=kx_user\r\nPassword=kx-pass\r\n' | iconv -f UTF-8 -t CP932 >"$drive_c/Brevark/credentials.ini"
chmod 0600 "$drive_c/Brevark/credentials.ini"
code=0
wine 'C:\Brevark\brevark-run.exe' --yes --json --credentials 'C:\Brevark\credentials.ini' >"$work/run.json" 2>"$work/run.err" || code=$?
[ "$code" -eq 0 ] || fail "brevark-run.exe: exit $code ($(tr -d '\r' <"$work/run.json"))"
expect_line "開始[給与XJ]"
expect_line $'\tCorvel認証ログイン'
expect_line $'\t接続設定更新[(local)\t\tSQL Server Native Client 10.0\t]'
expect_line "開始[販売XJ]"
expect_line $'\tレジストリ設定 成功'
! grep -r -l -e 'kx-pass' "$drive_c/ProgramData/TARNIK" "$work/run.json" "$work/run.err" >/dev/null ||
  fail "the password was written out"
expect_native_client_repaired
done_scenario

scenario="a No at the elevation prompt: the registry repair ends as a failed one, nothing stored, brevark-run.exe exit 1"
fresh_pc
only_product KZ.EXE
# The same program, its shell port's system call answering "runas" as Windows does when the
# user refuses the prompt (tests/win32/declined_elevation.cc).
cp "$windows_build/tests/win32/brevark-run-declined.exe" "$drive_c/Brevark/brevark-run.exe"
before=$(registry_value 'HKLM\SOFTWARE\Microsoft\SNAC' InstalledVersion "$WINE_PRODUCT_VIEW")
[ -n "$before" ] || fail "the demo PC has no InstalledVersion"
code=0
wine 'C:\Brevark\brevark-run.exe' --yes --json >"$work/run.json" 2>"$work/run.err" || code=$?
[ "$code" -eq 1 ] || fail "brevark-run.exe: exit $code, not 1 ($(tr -d '\r' <"$work/run.json"))"
[ "$(tr -d '\r' <"$work/run.json" | jq -r '.products[0] | [.state, .outcome] | join("/")')" = \
  "failed/接続設定を保存できませんでした。[-1][SQL Server Native Client 10.0]" ] ||
  fail "the product is not failed as a refused store: $(tr -d '\r' <"$work/run.json")"
expect_line "開始[販売XJ]"
expect_line $'\tレジストリ設定 失敗'
[ "$(registry_value 'HKLM\SOFTWARE\Microsoft\SNAC' InstalledVersion "$WINE_PRODUCT_VIEW")" = "$before" ] ||
  fail "InstalledVersion changed"
[ -z "$(registry_value 'HKLM\SOFTWARE\Microsoft\SNAC' _InstalledVersion "$WINE_PRODUCT_VIEW" 2>/dev/null)" ] ||
  fail "_InstalledVersion was written"
[ ! -s "$work/run.err" ] || fail "stderr: $(cat "$work/run.err")"
done_scenario

scenario="brevark-run.exe installs the missing drivers from the packages beside it"
fresh_pc
only_product KX.EXE
remove_newer_drivers
cp "$windows_build/bin/brevark-run.exe" "$drive_c/Brevark/"
code=0
wine 'C:\Brevark\brevark-run.exe' --yes --json >"$work/run.json" 2>"$work/run.err" || code=$?
[ "$code" -eq 0 ] || fail "brevark-run.exe: exit $code ($(tr -d '\r' <"$work/run.json"))"
expect_line $'\tインストール[Microsoft Visual C++ 2017 Redistributable]'
expect_line $'\tインストール開始[Microsoft ODBC Driver 17 for SQL Server]'
[ "$(log_text | grep -cxF $'\tインストール 成功')" -eq 2 ] || fail "not both installations succeeded"
expect_line $'\t接続設定更新[(local)\t\tODBC Driver 17 for SQL Server\t]'
[ "$(registry_value 'HKLM\Software\ODBC\ODBCINST.INI\ODBC Drivers' 'ODBC Driver 17 for SQL Server')" = Installed ] ||
  fail "the package did not register its driver"
grep -q $'^Driver=ODBC Driver 17 for SQL Server\r$' "$settings" || fail "Setting.ini has no new driver"
done_scenario

scenario="a save that outlasts a scanner: Setting.ini held without delete sharing is tried again until let go; held for good, the save fails and the file stays"
# hold_settings: a scanner's hold on Setting.ini (tests/win32/hold_file.cc), in the
# background until let_go; its input is a FIFO this script holds open.
hold_settings() {
  rm -f "$work/go" "$work/held"
  mkfifo "$work/go"
  wine 'C:\Brevark\hold_file.exe' 'C:\ProgramData\TARNIK\Linkwright\Setting.ini' <"$work/go" >"$work/held" 2>&1 &
  holder=$!
  exec 8>"$work/go"
  until_seen grep -q '^held' "$work/held" || fail "hung: the holder never held Setting.ini: $(cat "$work/held")"
}
let_go() {
  echo go >&8
  exec 8>&-
  wait "$holder" || fail "the holder failed: $(cat "$work/held")"
}
# until_seen COMMAND...: waits for what COMMAND looks for, as a guard against a hang only.
until_seen() {
  local tenth
  for tenth in $(seq 6000); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# replaces: how many times the run has tried to replace Setting.ini (Wine's file trace).
replaces() { grep -c 'trace:file:ReplaceFileW L"[^"]*Setting\.ini"' "$work/run.trace" || true; }
retried() { [ "$(replaces)" -ge 2 ]; }
for held_for_good in no yes; do
  fresh_pc
  only_product KX.EXE
  remove_driver "ODBC Driver 17 for SQL Server"
  cp "$windows_build/bin/brevark-run.exe" "$windows_build/tests/win32/hold_file.exe" "$drive_c/Brevark/"
  cp "$settings" "$work/settings-before"
  hold_settings
  WINEDEBUG=-all,trace+file wine 'C:\Brevark\brevark-run.exe' --yes --json >"$work/run.json" 2>"$work/run.trace" &
  run=$!
  if [ "$held_for_good" = no ]; then
    # The first replace meets the hold; at the first retry the holder lets go.
    until_seen retried || fail "hung: the save was never tried again ($(replaces) replaces)"
    let_go
  fi
  code=0
  wait "$run" || code=$?
  [ -z "$(grep -v ':trace:' "$work/run.trace")" ] || fail "stderr: $(grep -v ':trace:' "$work/run.trace" | head)"
  if [ "$held_for_good" = no ]; then
    [ "$code" -eq 0 ] || fail "a save that met a scanner's hold: exit $code ($(tr -d '\r' <"$work/run.json"))"
    grep -q $'^Driver=SQL Server Native Client 10.0\r$' "$settings" || fail "Setting.ini has no new driver"
  else
    let_go
    [ "$code" -eq 1 ] && [ "$(tr -d '\r' <"$work/run.json" | jq -r '.products[0].state')" = failed ] ||
      fail "a file held for good: exit $code ($(tr -d '\r' <"$work/run.json"))"
    [ "$(replaces)" -ge 3 ] || fail "the save was not tried again before it failed ($(replaces) replaces)"
    cmp -s "$settings" "$work/settings-before" || fail "Setting.ini changed though its replacement failed"
  fi
done
done_scenario

scenario="every static text of brevark.exe's dialogs fits its control in the dialog's font, at 96, 144 and 192 DPI"
# Wine takes the display's DPI from LogPixels, as Windows takes a monitor's scale (100 %,
# 150 %, 200 %); the program declares per-monitor awareness, so nothing is stretched.
for dpi in 144 192 96; do
  wine_said wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f ||
    fail "reg add LogPixels: $WINE_SAID"
  code=0
  wine "$windows_build/tests/win32/dialog_texts_fit.exe" >"$work/fit.out" 2>"$work/fit.err" || code=$?
  tr -d '\r' <"$work/fit.out" | grep -qx "dpi: $dpi" || fail "not at $dpi DPI: $(head -n 1 "$work/fit.out")"
  [ "$code" -eq 0 ] || fail "at $dpi DPI, exit $code: $(tr -d '\r' <"$work/fit.out") $(cat "$work/fit.err")"
  [ "$(grep -c '^fits: dialog 1' "$work/fit.out")" -ge 5 ] || fail "not every text was measured at $dpi DPI: $(cat "$work/fit.out")"
done
grep -q 'dpiAwareness.*PerMonitorV2' <(strings "$windows_build/bin/brevark.exe") ||
  fail "brevark.exe's manifest declares no per-monitor awareness"
done_scenario

scenario="every .exe tool answers --help and --version as on Linux"
for tool in brevark-report brevark-run brevark-undo brevark-fleet; do
  said=$(wine_output "$windows_build/bin/$tool.exe" --version)
  [[ "$said" =~ ^$tool\ [0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$tool.exe --version: $said"
  said=$(wine_output "$windows_build/bin/$tool.exe" --help)
  grep -q "^usage: $tool" <<<"$said" || fail "$tool.exe --help: $said"
done
done_scenario

scenario="brevark-run.exe --report-to a folder of the prefix, and brevark-fleet.exe reading it"
fresh_pc
only_product KX.EXE
remove_driver "ODBC Driver 17 for SQL Server"
cp "$windows_build/bin/brevark-run.exe" "$windows_build/bin/brevark-fleet.exe" "$drive_c/Brevark/"
mkdir -p "$drive_c/Reports"
code=0
wine 'C:\Brevark\brevark-run.exe' --yes --report-to 'C:\Reports' >"$work/run.out" 2>"$work/run.err" || code=$?
[ "$code" -eq 0 ] || fail "brevark-run.exe: exit $code"
[ "$(ls -A "$drive_c/Reports" | wc -l)" -eq 1 ] || fail "not one file in the folder: $(ls -A "$drive_c/Reports")"
report=$(ls "$drive_c/Reports"/*.json)
[ "$(basename "$report")" = "$(jq -r .pc.computer_name "$report").json" ] || fail "the report is not named after the PC"
bits=64
[ "$BREVARK_WINE_ARCH" = x64 ] || bits=32
jq -e --argjson bits "$bits" '.schema_version == 1 and .pc.windows_bits == $bits and
  (.pc.windows_version | test("^[0-9]+[.][0-9]+[.][0-9]+$")) and (.time | test("Z$")) and
  .products[0].state == "treated" and .products[0].level == 2' "$report" >/dev/null ||
  fail "the report is not as expected: $(cat "$report")"
echo '{"schema_version": 2}' >"$drive_c/Reports/next.json"
head -c 100 "$report" >"$drive_c/Reports/cut.json"
truncate -s 100M "$drive_c/Reports/huge.json"
code=0
wine 'C:\Brevark\brevark-fleet.exe' 'C:\Reports' --csv 'C:\fleet.csv' >"$work/fleet.out" 2>"$work/fleet.err" || code=$?
[ "$code" -eq 0 ] || fail "brevark-fleet.exe: exit $code ($(cat "$work/fleet.err"))"
tr -d '\r' <"$work/fleet.out" | grep -qx 'PCs reported: 1' || fail "brevark-fleet.exe: $(cat "$work/fleet.out")"
tr -d '\r' <"$work/fleet.out" | grep -qE '^  treated +1$' || fail "not one PC treated: $(cat "$work/fleet.out")"
for bad in "next.json	schema version 2, not 1" "cut.json	not JSON" "huge.json	too large for a report"; do
  tr -d '\r' <"$work/fleet.out" | grep -qF "  $bad" || fail "the bad report is not named: $bad"
done
[ "$(tr -d '\r' <"$drive_c/fleet.csv" | sed -n 2p | cut -d, -f9,10)" = "treated,会計XJ" ] || fail "the CSV: $(cat "$drive_c/fleet.csv")"
done_scenario

if [ "$BREVARK_WINE_ARCH" = x86 ]; then
  scenario="the 32-bit brevark-run.exe on 64-bit Windows (WoW64) sees a 64-bit Windows"
  (
    # A win64 prefix of its own; its 32-bit programs run through the 32-bit loader.
    export BREVARK_WINE_ARCH=x64 BREVARK_WINE_ROOT="$work/wine64"
    ensure_wine_prefix || exit 1
    load_machine_into_prefix "$work/machine" || exit 1
    mkdir -p "$WINEPREFIX/drive_c/Brevark"
    cp "$windows_build/bin/brevark-run.exe" "$WINEPREFIX/drive_c/Brevark/"
    code=0
    wine 'C:\Brevark\brevark-run.exe' --json >"$work/wow64.json" 2>"$work/wow64.err" || code=$?
    stop_wineserver
    [ "$code" -le 1 ] || fail "brevark-run.exe: exit $code ($(cat "$work/wow64.err"))"
    [ "$(tr -d '\r' <"$work/wow64.json" | jq -r '.pc.windows_bits')" = 64 ] ||
      fail "not a 64-bit Windows to the 32-bit program: $(cat "$work/wow64.json")"
  ) || exit 1
  done_scenario

  scenario="Brevark's MSI on 64-bit Windows: installed silently, upgraded by a newer one, removed; what the runs made stays"
  (
    export BREVARK_WINE_ARCH=x64 BREVARK_WINE_ROOT="$work/wine64"
    ensure_wine_prefix || exit 1
    msi=$(ls "$windows_build"/Brevark-*.msi)
    installed="$WINEPREFIX/drive_c/Program Files (x86)/TARNIK/Brevark"
    code=0
    wine_said wine msiexec /i "$(winepath -w "$msi")" /qn || code=$?
    [ "$code" -eq 0 ] || fail "msiexec /i: exit $code: $WINE_SAID"
    for file in brevark.exe brevark-run.exe brevark-report.exe brevark-undo.exe brevark-fleet.exe README.txt \
      ODBC/ODBC17/x86/README.txt SNAC/90SP4/x64/README.txt; do
      [ -f "$installed/$file" ] || fail "not installed: $file"
    done
    said=$(wine_output 'C:\Program Files (x86)\TARNIK\Brevark\brevark-run.exe' --version)
    [[ "$said" =~ ^brevark-run\ [0-9.]+$ ]] || fail "the installed brevark-run.exe --version: $said"
    find "$WINEPREFIX/drive_c" -name Brevark.lnk | grep -q . || fail "no Start-menu shortcut"
    # What a run makes, beside what the MSI installed.
    wine_said wine 'C:\Program Files (x86)\TARNIK\Brevark\brevark-run.exe' || true
    [ -f "$WINEPREFIX/drive_c/ProgramData/TARNIK/Brevark/Log.txt" ] || fail "the run wrote no log: $WINE_SAID"
    mkdir -p "$WINEPREFIX/drive_c/ProgramData/TARNIK/BrevarkBackup" "$WINEPREFIX/drive_c/ProgramData/TARNIK/Linkwright"
    echo kept >"$WINEPREFIX/drive_c/ProgramData/TARNIK/BrevarkBackup/Run-20261217-000000-1.ini"
    echo kept >"$WINEPREFIX/drive_c/ProgramData/TARNIK/Linkwright/Setting.ini"
    # A newer version from the same files: it replaces the older, one entry in Uninstall.
    version=$(basename "$msi" .msi | sed 's/^Brevark-//')
    IFS=. read -r major minor build _ <<<"$version"
    newer="$major.$minor.$((build + 1)).0"
    newer_code=$(tr a-z A-Z </proc/sys/kernel/random/uuid)
    mkdir -p "$work/newer" && (cd "$work/newer" && cmake -E tar xf "$(ls "$windows_build"/Brevark-*-win32.zip)" &&
      wixl -a x86 -D Version="$newer" -D ProductCode="$newer_code" -D Stage="Brevark-$version-win32" \
        -o newer.msi "$source_dir/packaging/win32/brevark.wxs") || fail "the newer MSI could not be made"
    code=0
    wine_said wine msiexec /i "$(winepath -w "$work/newer/newer.msi")" /qn || code=$?
    [ "$code" -eq 0 ] || fail "msiexec /i of the newer: exit $code: $WINE_SAID"
    # A 32-bit package's entry is in the 32-bit view, as Windows Installer writes it.
    entries=()
    while IFS= read -r key; do
      wine_output reg query "$key" /v DisplayName /reg:32 </dev/null 2>/dev/null | grep -q 'REG_SZ *Brevark$' && entries+=("$key")
    done < <(wine_output reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /reg:32 | grep '^HKEY')
    [ "${#entries[@]}" -eq 1 ] && [[ "${entries[0]}" == *"{$newer_code}" ]] ||
      fail "Brevark in Uninstall after the upgrade: ${entries[*]}"
    # Removed by its product code, as a console removes it.
    code=0
    wine_said wine msiexec /x "{$newer_code}" /qn || code=$?
    [ "$code" -eq 0 ] || fail "msiexec /x: exit $code: $WINE_SAID"
    [ ! -e "$installed" ] || fail "left after the removal: $(find "$installed" | head)"
    for kept in Brevark/Log.txt BrevarkBackup/Run-20261217-000000-1.ini Linkwright/Setting.ini; do
      [ -f "$WINEPREFIX/drive_c/ProgramData/TARNIK/$kept" ] || fail "the removal took what a run made: $kept"
    done
    stop_wineserver
  ) || exit 1
  done_scenario
fi

echo "$passed passed, 0 failed"
