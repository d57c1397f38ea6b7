# A user for the real window without a desktop: answers Yes, signs in with the demo
# account, confirms the closing message, and saves a picture of every step. Source it
# after xvfb.sh, with DISPLAY set; then: scripted_run PROGRAM PICTURES_DIR
# SCRIPTED_ANSWER=no answers No to the first question; SCRIPTED_FIRST_PASSWORD=TEXT signs
# in once with that password before the right one. The run counts as ended when no box has
# come for SCRIPTED_BOX_SECONDS (8). After the run SCRIPTED_KILLED is 1 when
# the program had not ended 5 s after the user closed its window.

# focus_window ID: gives the window the keyboard (no window manager does it here).
focus_window() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.3
}

# next_window: the id of the newest visible window of the program's that is not the main
# window, waiting up to SECONDS for one; empty when none came.
next_window() {
  local main=$1 seconds=$2 id
  for _ in $(seq $((seconds * 10))); do
    for id in $(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null); do
      [ "$id" = "$main" ] && continue
      local name
      name=$(xdotool getwindowname "$id" 2>/dev/null || true)
      case "$name" in Brevark|brevark|Corvel*) echo "$id"; return 0 ;; esac
    done
    sleep 0.1
  done
  return 1
}

# move_aside BOX MAIN: moves a box off the main window. Without a compositor the part of
# a window that another window covers is black in its picture.
move_aside() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$2")"
  xdotool windowmove --sync "$1" $((X + WIDTH + 40)) "$Y" 2>/dev/null || xdotool windowmove "$1" $((X + WIDTH + 40)) "$Y"
  sleep 0.3
}

scripted_run() {
  local program=$1 pictures=$2 step=1 main box name
  local answer=${SCRIPTED_ANSWER:-yes} first_password=${SCRIPTED_FIRST_PASSWORD:-}
  mkdir -p "$pictures"
  "$program" &
  PROGRAM_PID=$!
  main=$(wait_window "Brevark \\(Ver") || { echo "scripted user: no main window"; kill "$PROGRAM_PID"; return 1; }
  while box=$(next_window "$main" "${SCRIPTED_BOX_SECONDS:-8}"); do
    sleep 0.5
    name=$(xdotool getwindowname "$box")
    if [ "$step" -eq 1 ]; then
      move_aside "$box" "$main"
      snap "$main" "$pictures/1-main-window.png"
      step=2
    fi
    case "$name" in
      Corvel*)
        snap "$box" "$pictures/$step-sign-in.png"
        echo "scripted user: signs in as kx_user"
        focus_window "$box"
        xdotool key shift+Tab ctrl+a
        xdotool type --delay 20 kx_user
        xdotool key Tab ctrl+a
        xdotool type --delay 20 "${first_password:-kx-pass}"
        [ -n "$first_password" ] && echo "scripted user: tries a wrong password first"
        first_password=""
        xdotool key Return
        ;;
      *)
        snap "$box" "$pictures/$step-message.png"
        echo "scripted user: answers the message box ($step)"
        focus_window "$box"
        if [ "$answer" = no ]; then
          # The question's second button; Return then presses the button that has the focus.
          xdotool key Tab Return
        else
          xdotool key Return
        fi
        answer=yes
        ;;
    esac
    step=$((step + 1))
    sleep 1
  done
  snap "$main" "$pictures/$step-finished.png"
  echo "scripted user: the run has ended; closing the window"
  focus_window "$main"
  xdotool key Escape
  SCRIPTED_KILLED=0
  for _ in $(seq 50); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
  kill "$PROGRAM_PID" 2>/dev/null && SCRIPTED_KILLED=1
  wait "$PROGRAM_PID" 2>/dev/null || true
}

# now_ms: the clock in milliseconds.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# click_open_log_while_waiting MARKER OPENED POSITION RESULT: a second user action beside
# scripted_run, in the background. Once MARKER exists (a server has taken the test
# connection and keeps it waiting), waits a second, clicks "ログを開く" of the main window
# at the screen point that the command POSITION prints for the window's id ("X Y"), and
# waits until the command OPENED succeeds (the log folder is open). RESULT then reads
# "clicked_ms opened_ms"; opened_ms stays empty when nothing was opened within 10 s.
click_open_log_while_waiting() {
  local marker=$1 opened=$2 position=$3 result=$4 main point clicked seen=""
  for _ in $(seq 600); do [ -e "$marker" ] && break; sleep 0.05; done
  [ -e "$marker" ] || { echo "- -" >"$result"; return 0; }
  sleep 1
  main=$(xdotool search --onlyvisible --name '^Brevark \(Ver' | head -n 1)
  point=$($position "$main")
  clicked=$(now_ms)
  # shellcheck disable=SC2086 # "X Y"
  xdotool mousemove $point click 1
  for _ in $(seq 1000); do
    if $opened; then seen=$(now_ms); break; fi
    sleep 0.01
  done
  echo "$clicked $seen" >"$result"
}
