#!/usr/bin/env bash
# One wineserver for every test process of a Windows suite, as a CTest fixture:
# wineserver_fixture.sh start|stop x86|x64 (scripts/lib/wine.sh: start_wineserver makes the
# prefix first, once).
set -euo pipefail
export BREVARK_WINE_ARCH=$2
unset BREVARK_WINE_ROOT
. "$(dirname "$0")/../../scripts/lib/wine.sh"
case "$1" in
  start) start_wineserver </dev/null; echo "wine ($BREVARK_WINE_ARCH): server running for $WINEPREFIX" ;;
  stop) stop_wineserver; echo "wine ($BREVARK_WINE_ARCH): server stopped" ;;
  *) echo "wineserver_fixture.sh start|stop x86|x64" >&2; exit 2 ;;
esac
