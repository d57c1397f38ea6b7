#!/usr/bin/env bash
# The test database as a CTest fixture: postgres_fixture.sh start|stop STATE_DIR.
# start runs a server of its own (scripts/lib/postgres.sh) and leaves in STATE_DIR/postgres.env
# what a test's process needs to reach it (with_services.sh hands it on); stop ends it.
# A server the caller already gives (BREVARK_TEST_DATABASE and PGPORT set, as where the
# tests run in a namespace whose accounts cannot run one) is handed on and left running.
set -euo pipefail
action=$1
state=$2
. "$(dirname "$0")/../../scripts/lib/postgres.sh"
case "$action" in
  start)
    mkdir -p "$state"
    rm -f "$state/postgres.env" "$state/postgres.dir"
    if [ -n "${BREVARK_TEST_DATABASE:-}" ] && [ -n "${PGPORT:-}" ]; then
      echo "postgres: the server given on 127.0.0.1:$PGPORT"
    else
      # Its output must not hold ctest's pipe open after this script ends.
      start_postgres </dev/null
      printf '%s\n' "$PG_DIR" >"$state/postgres.dir"
    fi
    {
      echo "PGPORT=$PGPORT"
      echo "PGUSER=$PGUSER"
      echo "PGCONNECT_TIMEOUT=$PGCONNECT_TIMEOUT"
      echo "BREVARK_TEST_DATABASE=$BREVARK_TEST_DATABASE"
    } >"$state/postgres.env"
    ;;
  stop)
    rm -f "$state/postgres.env"
    if [ -f "$state/postgres.dir" ]; then
      PG_DIR=$(cat "$state/postgres.dir")
      rm -f "$state/postgres.dir"
      stop_postgres
      echo "postgres: stopped"
    fi
    ;;
  *) echo "postgres_fixture.sh start|stop STATE_DIR" >&2; exit 2 ;;
esac
