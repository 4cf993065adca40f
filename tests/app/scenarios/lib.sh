# Shared by the whole-program scenarios. Each runs the real kelo on an X
# server of its own, in a private home, drives it with xdotool and reads back
# what it shows from the screen's pixels and the X clipboard.
#   bash SCENARIO.sh KELO SCREEN_PROBE
set -u
kelo=$(realpath "$1")
probe_bin=$(realpath "$2")
scenario=$(basename "$0" .sh)
work=$(mktemp -d)
pids=()
xpid=""
kelo_pid=""
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Fails the scenario, leaving a screenshot beside the test's output.
fail() {
  echo "FAIL ($scenario): $*" >&2
  [ -n "$xpid" ] && "$probe_bin" save "$PWD/$scenario-failure.png" 2>/dev/null &&
    echo "screenshot: $PWD/$scenario-failure.png" >&2
  exit 1
}

export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" HOME="$work"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0"

# Runs the command until it succeeds. Every wait of the scenarios is one: it
# ends as soon as what it waits for is there, and gives up after 30 seconds,
# which a sanitizer build on a loaded machine may need; nothing waits for a
# fixed time.
wait_until() {
  for _ in $(seq 300); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Whether selection $1 (clipboard, primary) reads $2.
selection_is() { [ "$(xclip -o -selection "$1" 2> /dev/null)" = "$2" ]; }
selection_changed() { ! selection_is "$1" stale; }
# Puts 'stale' on selection $1, served until another owner takes it, and
# waits until it reads back, so that what is read later is the new owner's.
make_stale() {
  printf 'stale' | xclip -selection "$1" 2> /dev/null
  wait_until selection_is "$1" stale || fail "the $1 selection cannot be set"
}

# An X server on a free display, told by the server itself, so that
# scenarios can run side by side. No window manager: kelo must not need one.
# -noreset: a server that resets when its last client leaves drops a client
# that is connecting meanwhile, as a Kelo starting while an xdotool ends.
# -r: no key repeats, which a key held down would bring where xdotool is kept
# waiting between pressing and letting go on a busy machine.
# The arguments go to the server.
readonly screen_width=1280 screen_height=1024
start_x() {
  Xvfb -displayfd 3 -noreset -r -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp "$@" 3> "$work/display" 2> "$work/xvfb.log" &
  xpid=$!
  wait_until test -s "$work/display" || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# Starts kelo with the arguments in the background; its pid is $kelo_pid.
# Its output goes to kelo.log, opened to append so that a scenario can empty
# the log while it runs.
start_kelo() {
  : > "$work/kelo.log"
  "$kelo" "$@" >> "$work/kelo.log" 2>&1 &
  kelo_pid=$!
  pids+=("$kelo_pid")
}

# Starts kelo on NAME, a file of the work folder, with the options given, and
# waits for its window and its view, which gets the keyboard.
show() {
  local name=$1
  shift
  start_kelo "$@" "$work/$name"
  local pattern
  pattern=$(printf '%s' "$name" | sed 's/[].*^$[]/\\&/g')
  wait_for_title "^Kelo - \\[$pattern\\]\$" || fail "$name is not shown"
  find_view
  focus '^Kelo - '
}

# The visible windows that match, one id a line: --name PATTERN for a title,
# and --pid PID for the windows of a process. xdotool ends with an X error
# when a window it looks at goes meanwhile, as Kelo's windows do while it
# starts and ends; then it looks again. False when it never got through.
visible_windows() {
  local found
  for _ in $(seq 100); do
    found=$(xdotool search --all --onlyvisible "$@" 2> "$work/xdotool.err")
    if ! grep -q 'X Error' "$work/xdotool.err"; then
      [ -z "$found" ] || echo "$found"
      return 0
    fi
  done
  return 1
}

# Whether a visible window's title matches, or none does.
title_shown() { [ -n "$(visible_windows --name "$1")" ]; }
title_gone() { visible_windows --name "$1" > "$work/windows" && [ ! -s "$work/windows" ]; }

# Waits until a visible window's title matches.
wait_for_title() { wait_until title_shown "$1"; }

# Whether a visible window of the process (its pid) has a title that matches.
window_of_shown() { [ -n "$(visible_windows --pid "$1" --name "$2")" ]; }
wait_for_window_of() { wait_until window_of_shown "$1" "$2"; }

wait_for_no_title() { wait_until title_gone "$1"; }

# Gives the keyboard to the first visible window whose title matches.
focus() {
  local window
  window=$(visible_windows --name "$1" | head -n 1)
  [ -n "$window" ] || fail "no window '$1' to focus"
  xdotool windowfocus --sync "$window" 2> /dev/null
}

# Presses the keys; the caller waits for what they do. Kelo takes the X
# events in the order they were sent, so the keys of one call and of the
# next reach it in turn.
keys() {
  xdotool key --delay 30 "$@"
}

# Finds the view on the screen by its light-yellow header row and sets
# VIEW_LEFT, HEADER_TOP, CELL_H (the row height), DATA_TOP, and VIEW_BOTTOM,
# the last pixel line of the view, where a column stays light yellow to the
# end (Text and Wrap mode's line numbers). A repaint may still be on its way:
# it waits for one.
view_shown() { "$probe_bin" header > /dev/null 2>&1; }
view_gone() { ! view_shown; }
find_view() {
  wait_until view_shown || fail "no view with a header row is shown"
  read -r VIEW_LEFT HEADER_TOP CELL_H VIEW_BOTTOM <<< "$("$probe_bin" header)"
  DATA_TOP=$((HEADER_TOP + CELL_H))
}

# The top pixel line of data row K (0 for the first below the header): above
# every glyph, it shows the row's background alone.
row_top() { echo $((DATA_TOP + $1 * CELL_H)); }
row_middle() { echo $((DATA_TOP + $1 * CELL_H + CELL_H / 2)); }

# Pixels of colour RRGGBB in the view's first ROWS data rows (default 20).
count_in_rows() {
  "$probe_bin" count "$1" "$VIEW_LEFT" "$DATA_TOP" 1000 $((${2:-20} * CELL_H))
}

# The mode the view shows, told by the backgrounds only its layout uses:
# light red hex blocks, light green Raw blocks, light cyan Wrap lines and
# light blue Text lines.
mode_shown() {
  if [ "$(count_in_rows FFC0C0)" -gt 200 ]; then echo hex
  elif [ "$(count_in_rows C0FFC0)" -gt 200 ]; then echo raw
  elif [ "$(count_in_rows C0FFFF)" -gt 200 ]; then echo wrap
  elif [ "$(count_in_rows C0C0FF)" -gt 200 ]; then echo text
  else echo none
  fi
}

mode_is() { [ "$(mode_shown)" = "$1" ]; }

# Waits until the view shows MODE.
wait_for_mode() { wait_until mode_is "$1"; }

# Whether the clipboard holds the marker that copy_row puts there.
clipboard_holds_marker() {
  timeout 20 xclip -o -selection clipboard 2> /dev/null | cmp -s - <(printf 'copy_row marker')
}
clipboard_taken_over() { ! clipboard_holds_marker; }

# Copies N bytes from the start of data row K (a click on its offset, then
# Shift+Right) and prints them as they reached the X clipboard: nothing when
# no copy came.
copy_row() {
  local row=$1 n=$2 rights=()
  for _ in $(seq $((n - 1))); do rights+=(shift+Right); done
  # A marker on the clipboard first, which xclip holds until another program
  # takes the clipboard: the copy is there once Kelo has taken it over, and a
  # copy that copies nothing does not read back the last one.
  printf 'copy_row marker' | xclip -selection clipboard 2> /dev/null
  wait_until clipboard_holds_marker || { echo "copy_row: the clipboard does not take the marker" >&2; return 1; }
  xdotool mousemove $((VIEW_LEFT + 4)) "$(row_middle "$row")" click 1
  [ ${#rights[@]} -gt 0 ] && xdotool key --delay 20 "${rights[@]}"
  xdotool key ctrl+c
  wait_until clipboard_taken_over || return 0
  timeout 20 xclip -o -selection clipboard 2> /dev/null
}

# Whether copy_row K N gives TEXT; what it gave is in $copied.
row_starts_with() {
  copied=$(copy_row "$1" "$2")
  [ "$copied" = "$3" ]
}

# Waits until copy_row K N gives TEXT.
wait_for_row() {
  wait_until row_starts_with "$@" || fail "row $1 starts with '$copied', not '$3'"
}

# Waits for the warning box titled "Kelo" and prints what Kelo wrote beside
# it on standard error: the same text, one line.
warning_text() {
  wait_for_title '^Kelo$' || return 1
  wait_until grep -q '^kelo: Cannot open' "$work/kelo.log"
  grep '^kelo: Cannot open' "$work/kelo.log" | tail -n 1
}

# Presses Return on the warning boxes.
dismiss_warnings() {
  local w
  for w in $(visible_windows --name '^Kelo$'); do
    xdotool windowfocus --sync "$w" 2> /dev/null
    xdotool key Return
  done
}

# Whether the process has ended.
ended() { ! kill -0 "$1" 2> /dev/null; }

# File > Exit closes the Kelo that is running, which must end with 0 and, in
# a sanitizer build, without a report (leaks included).
exit_kelo() {
  kill -0 "$kelo_pid" 2> /dev/null || return 0
  focus '^Kelo'
  keys alt+f
  keys x
  wait_until ended "$kelo_pid" || fail "File > Exit leaves Kelo running"
  wait "$kelo_pid"
  local status=$?
  [ "$status" -eq 0 ] || { cat "$work/kelo.log" >&2; fail "Kelo ended with $status after File > Exit"; }
  if grep -qE 'Sanitizer|runtime error' "$work/kelo.log"; then
    cat "$work/kelo.log" >&2
    fail "a sanitizer reported"
  fi
}

# Ends the scenario.
finish() {
  exit_kelo
  echo ok
}

# The accessibility bus that screen readers read programs through (AT-SPI),
# on a session bus of the scenario's own, in its private runtime folder: the
# Kelo started after it shows its widgets there, forced on as by a screen
# reader that is running. Qt looks for the accessibility bus only when it
# starts, so this comes first.
start_accessibility() {
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" 2> "$work/dbus.log" &
  pids+=($!)
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  wait_until test -S "$XDG_RUNTIME_DIR/bus" || fail "the session bus did not start"
  /usr/libexec/at-spi-bus-launcher --launch-immediately > "$work/at-spi.log" 2>&1 &
  pids+=($!)
  wait_until bus_name_owned org.a11y.Bus || { cat "$work/at-spi.log" >&2; fail "the accessibility bus did not start"; }
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  unset AT_SPI_BUS_ADDRESS
}
bus_name_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2> /dev/null | grep -q 'boolean true'
}

# The status bar of the Kelo that runs as a screen reader reads it, one pane
# a line: "Position: Offset 0x0".
status_panes() { /usr/bin/python3 "$(dirname "$0")/status_bar.py" "$kelo_pid"; }
# Reads the status bar into $panes; false while it cannot be read.
read_panes() { panes=$(status_panes); }
panes_read() { read_panes && [ "$panes" = "$1" ]; }
# Waits until the status bar reads TEXT; what it read last is in $panes.
wait_for_panes() {
  wait_until panes_read "$1" || fail "the status bar reads
$panes
not
$1"
}
