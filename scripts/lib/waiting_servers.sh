# Database servers that keep a test connection waiting, on free ports of 127.0.0.1 (socat).
# Source it after postgres.sh, with the test database running (PGPORT). The driver takes
# its port from PGPORT, so a program started with PGPORT set to one of these reaches it.
#
# start_silent_server MARKER: a server that takes one connection, touches MARKER then, and
#   never answers it; it takes no second one, so the next attempt is refused at once.
#   Exports SILENT_PORT.
# start_slow_server SECONDS: a server that answers every connection after SECONDS, as the
#   test database does. Exports SLOW_PORT.
# stop_waiting_servers: ends them and whatever they started.

WAITING_SERVER_PIDS=()

# _serve PORT OPTIONS ADDRESS: socat in a session of its own, so that it and what it starts
# end together; returns once it listens (seen in the kernel's table, not by connecting).
_serve() {
  local port=$1 hex
  setsid socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr$2" "$3" &
  WAITING_SERVER_PIDS+=($!)
  hex=$(printf '%04X' "$port")
  for _ in $(seq 600); do
    awk -v port="$hex" '$2 ~ ":" port "$" && $4 == "0A" { found = 1 } END { exit !found }' /proc/net/tcp && return 0
    sleep 0.1
  done
  echo "waiting_servers: hung: nothing listens on $port after 60 s" >&2
  return 1
}

start_silent_server() {
  SILENT_PORT=$(_free_port)
  _serve "$SILENT_PORT" "" "SYSTEM:touch '$1'; exec sleep 600" || return 1
  export SILENT_PORT
}

start_slow_server() {
  SLOW_PORT=$(_free_port)
  # A colon inside socat's own address is escaped.
  _serve "$SLOW_PORT" ",fork" "SYSTEM:sleep $1; exec socat STDIO TCP\:127.0.0.1\:$PGPORT" || return 1
  export SLOW_PORT
}

stop_waiting_servers() {
  local pid
  for pid in "${WAITING_SERVER_PIDS[@]}"; do
    # socat first, so that it does not report the end of its children as an error.
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    kill -- "-$pid" 2>/dev/null || true
  done
  WAITING_SERVER_PIDS=()
}
