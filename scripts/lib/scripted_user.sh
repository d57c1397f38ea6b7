# A user for the real window without a desktop: answers Yes, signs in with the demo
# account, confirms the closing message, and saves a picture of every step. Source it
# after xvfb.sh, with DISPLAY set; then: scripted_run PROGRAM PICTURES_DIR
# SCRIPTED_ANSWER=no answers No to the first question; SCRIPTED_FIRST_PASSWORD=TEXT signs
# in once with that password before the right one. The run counts as ended when the
# window's trace says so ("run: ended") or the program has ended: the trace is
# SCRIPTED_TRACE where the program's launcher writes it there (as the Wine launcher does),
# else scripted_run traces the window itself into PICTURES_DIR-window-trace.txt. Nothing is
# decided by the clock: a wait that goes on for SCRIPTED_HANG_SECONDS (180) ends the run as
# hung. After the run SCRIPTED_KILLED is 1 when the program had to be killed because it did
# not end after the user closed its window.

# focus_window ID: gives the window the keyboard (no window manager does it here).
focus_window() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.3
}

# visible_box MAIN: the id of a visible window of the program's that is not the main
# window, at once; fails when there is none.
visible_box() {
  local id name
  for id in $(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null); do
    [ "$id" = "$1" ] && continue
    name=$(xdotool getwindowname "$id" 2>/dev/null || true)
    case "$name" in Brevark|brevark|Corvel*) echo "$id"; return 0 ;; esac
  done
  return 1
}

# wait_for COMMAND...: runs COMMAND every tenth of a second until it succeeds; fails, as
# hung, when it has not after SCRIPTED_HANG_SECONDS (180).
wait_for() {
  local _tenth
  for _tenth in $(seq $((${SCRIPTED_HANG_SECONDS:-180} * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

program_ended() { ! kill -0 "$PROGRAM_PID" 2>/dev/null; }

# box_taken BOX: the program has taken the box's answer: the box is no longer shown.
box_taken() { ! xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | grep -qx "$1" || program_ended; }

# run_has_ended TRACE: the window has said that its run is over, or the program has ended.
run_has_ended() { grep -q 'run: ended' "$1" 2>/dev/null || program_ended; }

box_or_end() { visible_box "$1" || run_has_ended "$2"; }

# next_box MAIN TRACE: waits for the next box of the run and prints its id; prints nothing
# once the run has ended; fails as hung when neither comes.
next_box() {
  wait_for box_or_end "$1" "$2" && return 0
  echo "scripted user: hung: neither a box nor the end of the run in ${SCRIPTED_HANG_SECONDS:-180} s" >&2
  return 1
}

# close_program MAIN: presses Esc on the main window and waits for the program's end;
# kills it, with SCRIPTED_KILLED=1, when it has hung.
close_program() {
  focus_window "$1"
  xdotool key Escape
  SCRIPTED_KILLED=0
  if ! wait_for program_ended; then
    kill "$PROGRAM_PID" 2>/dev/null || true
    SCRIPTED_KILLED=1
    echo "scripted user: hung: the program did not end after its window was closed" >&2
  fi
  wait "$PROGRAM_PID" 2>/dev/null || true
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
  local program=$1 pictures=$2 step=1 main box name status=0 trace=${SCRIPTED_TRACE:-}
  local answer=${SCRIPTED_ANSWER:-yes} first_password=${SCRIPTED_FIRST_PASSWORD:-}
  mkdir -p "$pictures"
  if [ -n "$trace" ]; then
    "$program" &
  else
    trace="${pictures%/}-window-trace.txt"
    : >"$trace"
    QT_LOGGING_RULES="brevark.window.info=true" "$program" 2> >(tee -a "$trace" >&2) &
  fi
  PROGRAM_PID=$!
  main=$(wait_window "Brevark \\(Ver") || { echo "scripted user: hung: no main window" >&2; kill "$PROGRAM_PID"; return 1; }
  while :; do
    box=$(next_box "$main" "$trace") || { status=1; break; }
    [ -n "$box" ] || break
    # Drawn before its picture is taken; the answer waits for nothing of this.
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
    wait_for box_taken "$box" || {
      echo "scripted user: hung: box $box still shown ${SCRIPTED_HANG_SECONDS:-180} s after its answer" >&2
      status=1
      break
    }
  done
  snap "$main" "$pictures/$step-finished.png"
  echo "scripted user: the run has ended; closing the window"
  close_program "$main"
  return "$status"
}

# now_ms: the clock in milliseconds.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# click_open_log_while_waiting MARKER OPENED POSITION RESULT: a second user action beside
# scripted_run, in the background. Once MARKER exists (a server has taken the test
# connection and keeps it waiting), clicks "ログを開く" of the main window at the screen
# point that the command POSITION prints for the window's id ("X Y"), and waits until the
# command OPENED succeeds (the log folder is open). RESULT then reads "clicked_ms
# opened_ms"; "- -" when no server took a connection, opened_ms empty when nothing was
# opened: both after 180 s, as hung.
click_open_log_while_waiting() {
  local marker=$1 opened=$2 position=$3 result=$4 main point clicked seen=""
  wait_for test -e "$marker" || { echo "- -" >"$result"; return 0; }
  main=$(xdotool search --onlyvisible --name '^Brevark \(Ver' | head -n 1)
  point=$($position "$main")
  clicked=$(now_ms)
  # shellcheck disable=SC2086 # "X Y"
  xdotool mousemove $point click 1
  for _ in $(seq 18000); do
    if $opened; then seen=$(now_ms); break; fi
    sleep 0.01
  done
  echo "$clicked $seen" >"$result"
}
