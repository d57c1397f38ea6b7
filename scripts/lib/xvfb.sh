# Helpers for running the real window on a virtual display. Source it; it needs xvfb,
# xdotool and imagemagick (scripts/setup installs them).

# start_display: starts Xvfb on a free display number and exports DISPLAY.
start_display() {
  local number
  for number in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
      Xvfb ":$number" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":$number"
      for _ in $(seq 50); do
        xdpyinfo >/dev/null 2>&1 && return 0
        [ -e "/tmp/.X11-unix/X$number" ] && sleep 0.2 && return 0
        sleep 0.1
      done
      return 1
    fi
  done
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
