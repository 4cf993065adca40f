#!/usr/bin/env bash
# F5 on a file that changed under the window. Deleted or replaced by a
# folder: a warning names the file and the cause, the window can be resized
# and repainted while it is up, Kelo goes on, and the window shows an empty
# file. Cut to 0 bytes: no warning, an empty window, and a later F5 shows the
# bytes that came back.
source "$(dirname "$0")/lib.sh"
start_x

# Opens a fresh moving.txt, some megabytes of lines, in a Kelo of its own and
# waits for its bytes.
open_moving() {
  rm -rf "$work/moving.txt"
  { printf 'first version\n'; seq 1 900000; } > "$work/moving.txt"
  show moving.txt --new-instance
  wait_for_row 0 13 'first version'
}

# An empty file shows the header row alone: no row of data in any mode.
no_rows_shown() { mode_is none; }
shows_empty() {
  wait_until no_rows_shown || fail "$1: the window shows rows in $(mode_shown) mode, not an empty file"
}

# Pixels of the header row's colour along its top pixel line: as many as the
# view is wide.
header_length() { "$probe_bin" count FFFFC0 0 "$HEADER_TOP" "$screen_width" 1; }
header_length_is_not() { [ "$(header_length)" -ne "$1" ]; }

for change in deleted folder; do
  open_moving
  rm "$work/moving.txt"
  [ "$change" = folder ] && mkdir "$work/moving.txt"
  cause="does not exist"
  [ "$change" = folder ] && cause="folder"
  focus '^Kelo - '
  keys F5
  text=$(warning_text) || fail "F5 on a $change file gives no warning"
  grep -qF "Cannot open $work/moving.txt:" <<< "$text" || fail "the warning does not name the file: $text"
  grep -qF "$cause" <<< "$text" || fail "the warning for a $change file does not say '$cause': $text"
  main=$(visible_windows --name '^Kelo - ' | head -n 1)
  for size in "900 700" "700 500" "1000 800"; do
    length=$(header_length)
    # shellcheck disable=SC2086
    xdotool windowsize "$main" $size
    # Kelo has painted the view at its new width behind the warning.
    wait_until header_length_is_not "$length" || fail "the view is not painted at $size behind the warning"
  done
  kill -0 "$kelo_pid" || fail "Kelo ended when its window was resized behind the warning for a $change file"
  dismiss_warnings
  wait_for_no_title '^Kelo$' || fail "the warning for a $change file stays"
  kill -0 "$kelo_pid" || fail "Kelo ended after F5 on a $change file"
  focus '^Kelo - '
  shows_empty "$change"
  exit_kelo
done

open_moving
: > "$work/moving.txt"
keys F5
shows_empty "cut to 0 bytes"
# The refresh is painted: had it failed, it would have said so on standard
# error before, as it reported the failure.
grep -q '^kelo: Cannot open' "$work/kelo.log" && fail "a failure reported for an empty file"
title_shown '^Kelo$' && fail "a warning for an empty file"
printf 'second version\n' > "$work/moving.txt"
keys F5
wait_for_row 0 14 'second version'
finish
