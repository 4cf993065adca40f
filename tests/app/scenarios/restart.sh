#!/usr/bin/env bash
# What one run leaves the next starts with: the window's size and the larger
# screen font (read back by the view's row height) come back after a restart.
source "$(dirname "$0")/lib.sh"
start_x
for i in $(seq 200); do echo "line $i"; done > "$work/kept.txt"

main_window() { visible_windows --name '^Kelo - ' | head -n 1; }
size_is() { xdotool getwindowgeometry "$(main_window)" 2> /dev/null | grep -q "Geometry: $1\$"; }
row_height_above() {
  local h
  read -r _ _ h _ <<< "$("$probe_bin" header 2> /dev/null)"
  [ -n "$h" ] && [ "$h" -gt "$1" ]
}

show kept.txt --new-instance
first_height=$CELL_H
size_is 900x640 && fail "the window is 900x640 before it was sized so"
xdotool windowsize "$(main_window)" 900 640
wait_until size_is 900x640 || fail "the window does not take its new size"
focus '^Kelo - '
keys ctrl+equal
wait_until row_height_above "$first_height" || fail "Ctrl+= leaves the rows $first_height pixels high"
find_view
larger_height=$CELL_H
exit_kelo

show kept.txt --new-instance
wait_until size_is 900x640 || fail "the window is not 900x640 again: $(xdotool getwindowgeometry "$(main_window)")"
[ "$CELL_H" -eq "$larger_height" ] || fail "the rows are $CELL_H pixels high again, not $larger_height"
finish
