# The PC of the whole runs under Wine (tests/win32/*_under_wine.sh), sourced from the
# source folder with windows_build and linux_build set: a prefix of the run's own set up
# from text sources (the demo machine's registry export imported, its files under
# drive_c), the program and its driver packages in C:\Brevark, a display for what shows a
# window, and the checks the scenarios share.
[ -n "${BREVARK_TEST_DATABASE:-}" ] || { echo "no test database"; exit 77; }
[ -d "$linux_build/tests/fixtures" ] || { echo "no Linux build in $linux_build"; exit 77; }
work=$(mktemp -d)
export BREVARK_WINE_ROOT="$work/wine"
. scripts/lib/wine.sh
. scripts/lib/xvfb.sh
. scripts/lib/log_checks.sh
trap 'stop_wineserver; stop_display; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
ensure_wine_prefix
save_prefix_state "$work/pristine"
start_display
# Wine's desktop process, started with the server's first program, takes the display.
export BREVARK_WINE_DISPLAY=$DISPLAY

drive_c="$WINEPREFIX/drive_c"
log="$drive_c/ProgramData/TARNIK/Brevark/Log.txt"
settings="$drive_c/ProgramData/TARNIK/Linkwright/Setting.ini"
trace="$work/trace"
passed=0

# fresh_pc: the PC as the installers left it, with the program folder beside it.
fresh_pc() {
  restore_prefix_state "$work/pristine"
  scripts/make-demo-machine "$work/machine" "$linux_build" >/dev/null
  load_machine_into_prefix "$work/machine"
  install_brevark_into_prefix "$windows_build" "$work/brevark" "$trace"
}

# only_product ENTRY: the demo PC with one product's App Paths entry left of the four.
only_product() {
  local entry
  for entry in KX.EXE KY.EXE KZ.EXE KH.EXE; do
    [ "$entry" = "$1" ] && continue
    wine_said wine reg delete "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\$entry" /f $WINE_PRODUCT_VIEW ||
      fail "reg delete of $entry: $WINE_SAID"
  done
}

# remove_driver NAME: a driver the PC does not have (gone from Wine's list of drivers).
remove_driver() {
  wine_said wine reg delete 'HKLM\Software\ODBC\ODBCINST.INI\ODBC Drivers' /v "$1" /f || fail "reg delete: $WINE_SAID"
  wine_said wine reg delete "HKLM\\Software\\ODBC\\ODBCINST.INI\\$1" /f || fail "reg delete: $WINE_SAID"
}

trace_text() { window_trace "$trace"; }
fail() {
  echo "FAILED ($scenario): $*"
  echo "--- log"; log_text 2>/dev/null || true
  echo "--- window"; trace_text 2>/dev/null || true
  exit 1
}
# registry_value KEY NAME [VIEW]: a value as the registry API gives it, in VIEW (the driver
# manager's when empty; "$WINE_PRODUCT_VIEW" for the products' 32-bit keys). A query that
# fails (an absent value is one) is tried once more, and then said on stderr with Wine's
# words, so that a failing tool is told from a wrong value.
registry_value() {
  local status=0
  wine_said wine reg query "$1" /v "$2" ${3:-} || status=$?
  if [ "$status" -ne 0 ]; then
    echo "reg query $1 /v $2 ${3:-}: exit status $status: $WINE_SAID; trying once more" >&2
    status=0
    wine_said wine reg query "$1" /v "$2" ${3:-} || status=$?
    [ "$status" -eq 0 ] || { echo "reg query $1 /v $2 ${3:-}: exit status $status: $WINE_SAID" >&2; return 0; }
  fi
  printf '%s\n' "$WINE_SAID" | tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p"
}
done_scenario() { echo "passed: $scenario"; passed=$((passed + 1)); }

# remove_newer_drivers: the PC with "SQL Server" as its only SQL Server driver.
remove_newer_drivers() {
  local driver
  for driver in "ODBC Driver 17 for SQL Server" "SQL Server Native Client 10.0" "SQL Native Client"; do
    remove_driver "$driver"
  done
}

# expect_native_client_repaired: InstalledVersion 10.0.0.0 and the earlier 8.0.0.0 kept,
# read back through the registry API (reg query) as the program reads them.
expect_native_client_repaired() {
  local value
  value=$(registry_value 'HKLM\SOFTWARE\Microsoft\SNAC' InstalledVersion "$WINE_PRODUCT_VIEW")
  [ "$value" = "10.0.0.0" ] || fail "InstalledVersion not repaired: the registry gives \"$value\""
  value=$(registry_value 'HKLM\SOFTWARE\Microsoft\SNAC' _InstalledVersion "$WINE_PRODUCT_VIEW")
  [ "$value" = "8.0.0.0" ] || fail "the earlier InstalledVersion not kept: the registry gives \"$value\""
}

