# The demo machine cut down for one case, in the end-to-end scripts. Source it.

# demo_machine_with MACHINE BUILD ENTRY...: the demo machine at MACHINE (made with the
# programs of BUILD) with only these App Paths entries (KX.EXE, KY.EXE, KZ.EXE, KH.EXE).
demo_machine_with() {
  local machine=$1 build=$2 cut
  shift 2
  scripts/make-demo-machine "$machine" "$build" >/dev/null
  cut=$(mktemp)
  awk -v keep=" $* " '
    /^\[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\/ {
      entry = $0; sub(/.*\\/, "", entry); sub(/\]$/, "", entry)
      skip = index(keep, " " entry " ") == 0
    }
    /^\[/ && !/App Paths\\/ { skip = 0 }
    !skip' "$machine/registry.reg" >"$cut"
  mv "$cut" "$machine/registry.reg"
}

# use_demo_machine MACHINE: the machine the programs see (BREVARK_MACHINE), with machine,
# log and settings naming it, its log and its Setting.ini.
use_demo_machine() {
  machine=$1
  log="$machine/drives/c/ProgramData/TARNIK/Brevark/Log.txt"
  settings="$machine/drives/c/ProgramData/TARNIK/Linkwright/Setting.ini"
  export BREVARK_MACHINE="$machine"
}

# with_every_candidate_driver MACHINE: the machine's driver list also names ODBC Driver 17
# and SQL Native Client (the test database's driver behind them, as behind the others), so
# that a run tries every candidate without installing one.
with_every_candidate_driver() {
  local list="$1/odbc/odbcinst.ini" driver
  driver=$(sed -n 's/^Driver=//p' "$list" | head -n 1)
  printf '[%s]\nDriver=%s\n' "ODBC Driver 17 for SQL Server" "$driver" "SQL Native Client" "$driver" >>"$list"
}
