# Helpers for running the real window on a virtual display. Source it; it needs xvfb,
# xdpyinfo, xdotool and imagemagick (scripts/setup installs them).

# start_display: starts Xvfb on a free display number and exports DISPLAY once the server
# answers (a server that dies, because another one took the number first, moves on to the
# next number).
start_display() {
  local number
  for number in $(seq 90 140); do
    [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ] || continue
    Xvfb ":$number" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
      if xdpyinfo -display ":$number" >/dev/null 2>&1; then
        export DISPLAY=":$number"
        return 0
      fi
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
  done
  echo "start_display: no Xvfb display could be started" >&2
  return 1
}

stop_display() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}

# wait_window NAME: prints the id of the first visible window whose title starts with NAME,
# waiting up to WAIT_WINDOW_SECONDS (10).
wait_window() {
  local id
  for _ in $(seq $((${WAIT_WINDOW_SECONDS:-10} * 10))); do
    id=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && echo "$id" && return 0
    sleep 0.1
  done
  return 1
}

# snap ID FILE: saves a picture of one window.
snap() {
  import -window "$1" "$2"
}
