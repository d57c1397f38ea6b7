# The Wine prefix the Windows tests run in, made from text (nothing of it is checked in):
# a Japanese locale (code page 932), no window manager needed, Japanese fonts in message
# boxes, and the ODBC drivers behind the SQL Server names. Source it; wine_environment
# exports what Wine needs, ensure_wine_prefix makes the prefix once, start_wineserver and
# stop_wineserver keep one server for every test process (~20 ms a start instead of ~2 s).
#
# Two Windows builds run here. BREVARK_WINE_ARCH picks one (x86 when unset):
#   x86  the shipped 32-bit program: the 32-bit loader in a win32 prefix (build/windows/wine)
#   x64  the 64-bit test build: wine64 in a win64 prefix (build/windows-x64/wine), for hosts
#        that run no i386 programs
# Each gets its own `wine`, `wineserver`, `wineboot` and `winepath` first on PATH, since
# /usr/bin/wine takes the 32-bit loader whenever wine32 is installed.

BREVARK_SOURCE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$BREVARK_SOURCE_ROOT/scripts/lib/host_probe.sh"

# The preset of an architecture's build.
windows_preset() { if [ "${1:-${BREVARK_WINE_ARCH:-x86}}" = x64 ]; then echo windows-x64; else echo windows; fi; }

# use_host_windows_build WHO: the Windows build this host runs, the shipped x86 one where it
# executes 32-bit programs, else the x64 test build (saying so, as WHO): sets
# BREVARK_WINE_ARCH and WINDOWS_BUILD (its build folder).
use_host_windows_build() {
  if host_runs_32bit_programs; then
    export BREVARK_WINE_ARCH=x86
  else
    export BREVARK_WINE_ARCH=x64
    echo "$1: this host does not execute 32-bit programs: the 64-bit test build runs under wine64"
  fi
  WINDOWS_BUILD=build/$(windows_preset)
}

wine_environment() {
  export BREVARK_WINE_ARCH=${BREVARK_WINE_ARCH:-x86}
  case "$BREVARK_WINE_ARCH" in
    x86) export WINEARCH=win32 BREVARK_WINE_LOADER=/usr/lib/wine/wine ;;
    x64) export WINEARCH=win64 BREVARK_WINE_LOADER=/usr/lib/wine/wine64 ;;
    *) echo "wine ($BREVARK_WINE_ARCH): BREVARK_WINE_ARCH must be x86 or x64" >&2; return 1 ;;
  esac
  export BREVARK_WINE_ROOT=${BREVARK_WINE_ROOT:-$BREVARK_SOURCE_ROOT/build/$(windows_preset)/wine}
  export WINEPREFIX="$BREVARK_WINE_ROOT/prefix"
  # One server serves both loaders; the 64-bit one where it is installed.
  if [ -x /usr/lib/wine/wineserver64 ]; then
    export WINESERVER=/usr/lib/wine/wineserver64
  else
    export WINESERVER=/usr/lib/wine/wineserver32
  fi
  export WINELOADER=$BREVARK_WINE_LOADER
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export LOCPATH="$BREVARK_WINE_ROOT/locale" LANG=ja_JP.UTF-8
  export ODBCSYSINI="$BREVARK_WINE_ROOT/odbc"
  # The products are 32-bit: their keys are in the 32-bit view, which the 64-bit reg.exe
  # reaches with /reg:32 (the 32-bit one has no other).
  if [ "$BREVARK_WINE_ARCH" = x64 ]; then WINE_PRODUCT_VIEW=/reg:32; else WINE_PRODUCT_VIEW=""; fi
  export WINE_PRODUCT_VIEW
  _wine_tools
  case ":$PATH:" in
    *":$BREVARK_WINE_ROOT/bin:"*) ;;
    *) export PATH="$BREVARK_WINE_ROOT/bin:$PATH" ;;
  esac
  # Windows need the display from the server's first program on (BREVARK_WINE_DISPLAY);
  # console programs and tests run without one.
  if [ -n "${BREVARK_WINE_DISPLAY:-}" ]; then
    export DISPLAY=$BREVARK_WINE_DISPLAY
  else
    unset DISPLAY
  fi
}

# The build's Wine under the names the scripts and tests call, made again when the loader or
# the server differ (the emulated PC shares the build tree and has the 32-bit server alone).
_wine_tools() {
  local bin="$BREVARK_WINE_ROOT/bin"
  [ -x "$bin/winepath" ] && [ "$(cat "$bin/.loader" 2>/dev/null)" = "$BREVARK_WINE_LOADER $WINESERVER" ] && return 0
  mkdir -p "$bin"
  printf '#!/bin/sh\nexec %s "$@"\n' "$BREVARK_WINE_LOADER" >"$bin/wine"
  printf '#!/bin/sh\nexec %s "$@"\n' "$WINESERVER" >"$bin/wineserver"
  printf '#!/bin/sh\nexec %s wineboot.exe "$@"\n' "$BREVARK_WINE_LOADER" >"$bin/wineboot"
  printf '#!/bin/sh\nexec %s winepath.exe "$@"\n' "$BREVARK_WINE_LOADER" >"$bin/winepath"
  chmod +x "$bin/wine" "$bin/wineserver" "$bin/wineboot" "$bin/winepath"
  printf '%s\n' "$BREVARK_WINE_LOADER $WINESERVER" >"$bin/.loader"
}

# The psqlODBC of the build's bitness behind the SQL Server driver names, in unixODBC's ini
# (which Wine's odbc32 hands each call to) and in Wine's registry (which
# SQLGetInstalledDriversW reads, in the view of the build's driver manager).
_wine_odbc_files() {
  local library name triplet
  if [ "$BREVARK_WINE_ARCH" = x64 ]; then triplet=x86_64-linux-gnu; else triplet=i386-linux-gnu; fi
  library=/usr/lib/$triplet/odbc/psqlodbcw.so
  [ -f "$library" ] || { echo "wine ($BREVARK_WINE_ARCH): no psqlODBC for it: $library is missing" >&2; return 1; }
  mkdir -p "$ODBCSYSINI"
  : >"$ODBCSYSINI/odbcinst.ini"
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBCINST.INI\\ODBC Drivers]\r\n'
    for name in "SQL Server" "SQL Native Client" "SQL Server Native Client 10.0" "ODBC Driver 17 for SQL Server"; do
      printf '[%s]\nDescription=PostgreSQL through psqlODBC\nDriver=%s\n\n' "$name" "$library" >>"$ODBCSYSINI/odbcinst.ini"
      printf '"%s"="Installed"\r\n' "$name"
    done
    for name in "SQL Server" "SQL Native Client" "SQL Server Native Client 10.0" "ODBC Driver 17 for SQL Server"; do
      printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBCINST.INI\\%s]\r\n"Driver"="%s"\r\n' "$name" "$library"
    done
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n'
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    printf '"MS UI Gothic"="IPAPGothic"\r\n"MS Gothic"="IPAGothic"\r\n"MS PGothic"="IPAPGothic"\r\n'
    # The dialog font of a Japanese Windows.
    printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
    printf '"MS Shell Dlg"="MS UI Gothic"\r\n"MS Shell Dlg 2"="MS UI Gothic"\r\n'
  } >"$BREVARK_WINE_ROOT/settings.reg"
}

# wine_guarded COMMAND...: a Wine command with a guard against a hang: one that has not
# ended after BREVARK_WINE_TIMEOUT seconds (600) is ended and said to have hung.
wine_guarded() {
  local limit=${BREVARK_WINE_TIMEOUT:-600} status=0
  timeout "$limit" "$@" || status=$?
  [ "$status" -ne 124 ] || echo "wine ($BREVARK_WINE_ARCH): hung: $* had not ended after $limit s" >&2
  return "$status"
}

# wine_said COMMAND...: runs it (guarded) with what it prints kept in WINE_SAID. Through a
# file, not a pipe: the services Wine starts with a program inherit its output and outlive it.
wine_said() {
  local said status=0
  said=$(mktemp)
  wine_guarded "$@" >"$said" 2>&1 || status=$?
  WINE_SAID=$(cat "$said")
  rm -f "$said"
  return "$status"
}

# wine_output PROGRAM ARGS...: what a Windows program printed, without the console's
# carriage returns, once it has ended (guarded). Through a file, as wine_said.
wine_output() {
  local out status=0
  out=$(mktemp)
  wine_guarded wine "$@" >"$out" || status=$?
  tr -d '\r' <"$out"
  rm -f "$out"
  return "$status"
}

# Makes the prefix once; a prefix that could not be made is an error with Wine's words,
# and is not marked ready.
ensure_wine_prefix() {
  wine_environment || return 1
  mkdir -p "$BREVARK_WINE_ROOT"
  (
    flock 9
    [ -f "$BREVARK_WINE_ROOT/ready" ] && exit 0
    fail() { echo "wine ($BREVARK_WINE_ARCH): the prefix $WINEPREFIX could not be made: $1" >&2; exit 1; }
    [ -x "$BREVARK_WINE_LOADER" ] || fail "$BREVARK_WINE_LOADER is not installed"
    local attempt status booted="" settings
    rm -rf "$WINEPREFIX" "$LOCPATH"
    mkdir -p "$LOCPATH"
    localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" 2>/dev/null || [ -d "$LOCPATH/ja_JP.UTF-8" ] ||
      fail "localedef could not make the Japanese locale"
    _wine_odbc_files || exit 1
    # A first start on a loaded machine now and then fails to load kernel32.dll in the prefix
    # it has just made (c0000135): such a prefix is removed and made once more.
    for attempt in 1 2; do
      status=0
      wine_said wineboot -i || status=$?
      if [ "$status" -eq 0 ]; then booted=1; break; fi
      echo "wine ($BREVARK_WINE_ARCH): wineboot, try $attempt, exit $status: $WINE_SAID" >&2
      wineserver -k 2>/dev/null || true
      wineserver -w 2>/dev/null || true
      rm -rf "$WINEPREFIX"
    done
    [ -n "$booted" ] || fail "wineboot (exit $status): $WINE_SAID"
    # wineboot returns while the services it started still update the new prefix; the
    # import waits for them to end, and is tried again once should it still meet them.
    wine_settle
    settings=$(winepath -w "$BREVARK_WINE_ROOT/settings.reg") || fail "winepath could not name settings.reg"
    for attempt in 1 2; do
      status=0
      wine_said wine reg import "$settings" || status=$?
      [ "$status" -ne 0 ] || break
      echo "wine ($BREVARK_WINE_ARCH): reg import, try $attempt, exit $status: $WINE_SAID" >&2
      wine_settle
    done
    [ "$status" -eq 0 ] || fail "reg import (exit $status): $WINE_SAID"
    wine_said wine reg query 'HKLM\Software\ODBC\ODBCINST.INI\SQL Server' /v Driver ||
      fail "the drivers are not in the registry after the import: $WINE_SAID"
    wine_settle
    touch "$BREVARK_WINE_ROOT/ready"
  ) 9>"$BREVARK_WINE_ROOT/lock"
}

# wine_settle: waits until the prefix's programs have ended. Through qemu-user
# (scripts/lib/i386_userland.sh) a service that met the emulator's thread fault may never
# end: there BREVARK_WINE_SETTLE_SECONDS bounds the wait, and what is left is ended with
# the server, which saves the registry as it goes.
wine_settle() {
  local limit=${BREVARK_WINE_SETTLE_SECONDS:-}
  if [ -z "$limit" ]; then
    wineserver -w
    return
  fi
  timeout "$limit" wineserver -w && return 0
  echo "wine ($BREVARK_WINE_ARCH): programs still running after $limit s (services stuck under qemu-user): ending them" >&2
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

# Keeps one server for the prefix; fails, with Wine's words, when no Windows program starts.
start_wineserver() {
  ensure_wine_prefix || return 1
  # A server that already runs for the prefix serves as well.
  wineserver -p 2>/dev/null || true
  # The first start of a prefix takes its time: not a test's.
  if ! wine_said wine cmd /c exit; then
    echo "wine ($BREVARK_WINE_ARCH): no Windows program starts on this host: $WINE_SAID" >&2
    return 1
  fi
}

stop_wineserver() {
  wine_environment || return 0
  wineserver -k 2>/dev/null || true
}

# load_machine_into_prefix MACHINE: what the products' installers leave on a PC, from a
# machine directory (scripts/make-demo-machine): its registry export (the 32-bit view)
# imported with the registry editor, which reads version 5 in UTF-16LE, and its C: drive
# copied to drive_c. Shares stay out: Wine has no network client for them.
load_machine_into_prefix() {
  local machine=$1 import
  import=$(mktemp --suffix=.reg)
  { printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$machine/registry.reg"; } >"$import"
  wine_said wine reg import "$(winepath -w "$import")" $WINE_PRODUCT_VIEW ||
    { echo "wine ($BREVARK_WINE_ARCH): reg import of $machine: $WINE_SAID" >&2; rm -f "$import"; return 1; }
  rm -f "$import"
  cp -r "$machine/drives/c/." "$WINEPREFIX/drive_c/"
}

# save_prefix_state DIR / restore_prefix_state DIR: the prefix's registry as it was, and
# its drive_c without what the tests put there (the products, their shared folder, the
# program folder), so that each scenario starts on the same PC. The server is restarted.
save_prefix_state() {
  wine_settle
  mkdir -p "$1"
  cp "$WINEPREFIX"/system.reg "$WINEPREFIX"/user.reg "$WINEPREFIX"/userdef.reg "$1/"
}

restore_prefix_state() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  cp "$1"/system.reg "$1"/user.reg "$1"/userdef.reg "$WINEPREFIX/"
  rm -rf "$WINEPREFIX/drive_c/Corvel" "$WINEPREFIX/drive_c/Brevark" \
    "$WINEPREFIX/drive_c/ProgramData/TARNIK"
  start_wineserver
}

# install_brevark_into_prefix WINDOWS_BUILD LAUNCHER TRACE: the program folder C:\Brevark
# (brevark.exe and the build's stand-in driver packages beside it) and LAUNCHER, a command
# that starts it as its own process (exec, so the window's process is the launcher's) with
# what the window shows traced into TRACE through Wine's debugger channel.
install_brevark_into_prefix() {
  mkdir -p "$WINEPREFIX/drive_c/Brevark"
  cp "$1/bin/brevark.exe" "$WINEPREFIX/drive_c/Brevark/"
  cp -r "$1/test-packages/." "$WINEPREFIX/drive_c/Brevark/"
  printf '#!/bin/sh\nWINEDEBUG=-all,warn+seh exec %s "C:\\\\Brevark\\\\brevark.exe" 2>>"%s"\n' \
    "$BREVARK_WINE_LOADER" "$3" >"$2"
  chmod +x "$2"
  : >"$3"
}

# window_trace TRACE: the window's trace lines ("message: ...", "status: ..."). Wine prints
# each text as the debugger's channel gets it: code page 932 bytes as \x escapes, a long
# one cut ("...).
window_trace() {
  sed -n 's/.*OutputDebugStringA "\(.*\)"\(\.\.\.\)\{0,1\}$/\1/p' "$1" | while IFS= read -r line; do
    printf '%b' "$line" | iconv -c -f CP932 -t UTF-8 2>/dev/null
  done
}
