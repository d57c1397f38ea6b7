# The Wine prefix the Windows tests run in, made from text (nothing of it is checked in):
# a Japanese locale (code page 932), no window manager needed, Japanese fonts in message
# boxes, and the ODBC drivers behind the SQL Server names. Source it; wine_environment
# exports what Wine needs, ensure_wine_prefix makes the prefix once, start_wineserver and
# stop_wineserver keep one server for every test process (~20 ms a start instead of ~2 s).

BREVARK_WINE_ROOT=${BREVARK_WINE_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/windows/wine}

wine_environment() {
  export WINEPREFIX="$BREVARK_WINE_ROOT/prefix"
  export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export LOCPATH="$BREVARK_WINE_ROOT/locale" LANG=ja_JP.UTF-8
  export ODBCSYSINI="$BREVARK_WINE_ROOT/odbc"
  # Windows need the display from the server's first program on (BREVARK_WINE_DISPLAY);
  # console programs and tests run without one.
  if [ -n "${BREVARK_WINE_DISPLAY:-}" ]; then
    export DISPLAY=$BREVARK_WINE_DISPLAY
  else
    unset DISPLAY
  fi
}

# The 32-bit psqlODBC behind the SQL Server driver names, in unixODBC's ini (which Wine's
# odbc32 hands each call to) and in Wine's registry (which SQLGetInstalledDriversW reads).
_wine_odbc_files() {
  local library name
  library=$(ls /usr/lib/i386-linux-gnu/odbc/psqlodbcw.so)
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
    printf '"MS UI Gothic"="IPAGothic"\r\n"MS Gothic"="IPAGothic"\r\n"MS PGothic"="IPAPGothic"\r\n'
    # The dialog font of a Japanese Windows.
    printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
    printf '"MS Shell Dlg"="MS UI Gothic"\r\n"MS Shell Dlg 2"="MS UI Gothic"\r\n'
  } >"$BREVARK_WINE_ROOT/settings.reg"
}

ensure_wine_prefix() {
  wine_environment
  mkdir -p "$BREVARK_WINE_ROOT"
  (
    flock 9
    [ -f "$BREVARK_WINE_ROOT/ready" ] && exit 0
    rm -rf "$WINEPREFIX" "$LOCPATH"
    mkdir -p "$LOCPATH"
    localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" 2>/dev/null || [ -d "$LOCPATH/ja_JP.UTF-8" ]
    _wine_odbc_files
    wineboot -i >/dev/null 2>&1
    wine reg import "$(winepath -w "$BREVARK_WINE_ROOT/settings.reg")" >/dev/null 2>&1
    wineserver -w
    touch "$BREVARK_WINE_ROOT/ready"
  ) 9>"$BREVARK_WINE_ROOT/lock"
}

start_wineserver() {
  ensure_wine_prefix
  # A server that already runs for the prefix serves as well.
  wineserver -p 2>/dev/null || true
  # The first start of a prefix takes its time: not a test's.
  wine cmd /c exit >/dev/null 2>&1 || true
}

stop_wineserver() {
  wine_environment
  wineserver -k 2>/dev/null || true
}

# load_machine_into_prefix MACHINE: what the products' installers leave on a PC, from a
# machine directory (scripts/make-demo-machine): its registry export imported with the
# registry editor, which reads version 5 in UTF-16LE, and its C: drive copied to drive_c.
# Shares stay out: Wine has no network client for them.
load_machine_into_prefix() {
  local machine=$1 import
  import=$(mktemp --suffix=.reg)
  { printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$machine/registry.reg"; } >"$import"
  wine reg import "$(winepath -w "$import")" >/dev/null 2>&1
  rm -f "$import"
  cp -r "$machine/drives/c/." "$WINEPREFIX/drive_c/"
}

# save_prefix_state DIR / restore_prefix_state DIR: the prefix's registry as it was, and
# its drive_c without what the tests put there (the products, their shared folder, the
# program folder), so that each scenario starts on the same PC. The server is restarted.
save_prefix_state() {
  wineserver -w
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
  printf '#!/bin/sh\nWINEDEBUG=-all,warn+seh exec wine "C:\\\\Brevark\\\\brevark.exe" 2>>"%s"\n' "$3" >"$2"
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
