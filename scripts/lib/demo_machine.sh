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
