# A PostgreSQL server of our own for the connection tests and the demo, in a temporary
# folder, on a free port of 127.0.0.1. Source it, then start_postgres / stop_postgres.
# The server and initdb refuse to run as root: as root they run as the postgres user.
#
# After start_postgres the environment holds what the ODBC driver (psqlODBC, through
# libpq) needs: PGPORT (the driver takes no port from the connection string), PGUSER for
# connections without a user name (the trusted sign-in), PGCONNECT_TIMEOUT so that a
# server that never answers is given up: a guard against a hang (60 s, which a loaded
# host's own database never comes near), not a limit any test relies on.

PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)

_as_postgres() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

_free_port() {
  local port
  for port in $(shuf -i 20000-45000 -n 50); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return 0; fi
  done
  return 1
}

start_postgres() {
  PG_DIR=$(mktemp -d /tmp/brevark-pg-XXXXXX)
  chmod 755 "$PG_DIR"
  [ "$(id -u)" -eq 0 ] && chown postgres "$PG_DIR"
  _as_postgres "$PG_BIN/initdb" -D "$PG_DIR/data" -U brevark_admin --auth-local=trust \
    --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$PG_DIR/initdb.log" 2>&1 || {
      cat "$PG_DIR/initdb.log"; return 1; }
  cat >"$PG_DIR/data/pg_hba.conf" <<'HBA'
local all all trust
host all brevark_windows 127.0.0.1/32 trust
host all brevark_windows ::1/128 trust
host all all 127.0.0.1/32 scram-sha-256
host all all ::1/128 scram-sha-256
HBA
  mkdir -p "$PG_DIR/socket"
  [ "$(id -u)" -eq 0 ] && chown postgres "$PG_DIR/socket"
  PGPORT=$(_free_port)
  _as_postgres "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 60 \
    -o "-p $PGPORT -k $PG_DIR/socket -c listen_addresses=127.0.0.1,::1" start >/dev/null || {
      cat "$PG_DIR/server.log"; return 1; }
  _as_postgres psql -q -h "$PG_DIR/socket" -p "$PGPORT" -U brevark_admin -d postgres \
    -v ON_ERROR_STOP=1 -f "$(dirname "${BASH_SOURCE[0]}")/../../tests/db/roles.sql" >/dev/null || return 1
  export PGPORT PGUSER=brevark_windows PGCONNECT_TIMEOUT=60 BREVARK_TEST_DATABASE=1
  echo "postgres: running on 127.0.0.1:$PGPORT ($PG_DIR)"
}

stop_postgres() {
  [ -n "${PG_DIR:-}" ] || return 0
  _as_postgres "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$PG_DIR"
  PG_DIR=""
  unset PGPORT PGUSER PGCONNECT_TIMEOUT BREVARK_TEST_DATABASE
}
