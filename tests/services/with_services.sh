#!/usr/bin/env bash
# Runs a test's command with what the fixtures started left for it:
# with_services.sh STATE_DIR COMMAND... (the test database's environment, when it runs).
set -euo pipefail
state=$1
shift
if [ -f "$state/postgres.env" ]; then
  set -a
  . "$state/postgres.env"
  set +a
fi
exec "$@"
