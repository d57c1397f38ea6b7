# Helpers for running the real window on a virtual display. Source it; it needs xvfb,
# xdpyinfo, xdotool and imagemagick (scripts/setup installs them).

# start_display: starts Xvfb on a display number it finds free itself (-displayfd, so no
# two servers race for one number), never resetting, and exports DISPLAY once it answers.
start_display() {
  local said number=""
  said=$(mktemp)
  # -noreset: without it the server resets whenever its last client leaves, and a program
  # that starts during the reset cannot connect ("could not connect to display").
  Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$said" >/dev/null 2>&1 &
  XVFB_PID=$!
  # A guard against a hang only: a loaded machine may take many seconds.
  for _ in $(seq 600); do
    number=$(head -n 1 "$said")
    if [ -n "$number" ] && xdpyinfo -display ":$number" >/dev/null 2>&1; then
      rm -f "$said"
      export DISPLAY=":$number"
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$said"
  kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
  echo "start_display: no Xvfb display could be started" >&2
  return 1
}

stop_display() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}

# wait_window NAME: prints the id of the first visible window whose title starts with NAME,
# waiting for it; a window that has not come in WAIT_WINDOW_SECONDS (180) counts as hung.
wait_window() {
  local id
  for _ in $(seq $((${WAIT_WINDOW_SECONDS:-180} * 10))); do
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
