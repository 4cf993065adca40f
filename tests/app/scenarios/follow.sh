#!/usr/bin/env bash
# F turns Follow on: lines another program appends come in at the end of the
# window as they are written, and the last one is the window's last row.
source "$(dirname "$0")/lib.sh"
start_x
# More lines than the window holds, so that the view's last pixel line is found.
for i in $(seq 1000 1099); do printf 'line %d\n' "$i"; done > "$work/growing.log"
show growing.log
wait_for_row 0 9 'line 1000'
rows=$(((VIEW_BOTTOM - DATA_TOP + 1) / CELL_H))
keys f
# Whether one of the window's last rows holds LINE.
last_rows_hold() {
  local k
  for k in $((rows - 1)) $((rows - 2)) $((rows - 3)); do
    [ "$(copy_row "$k" 9)" = "$1" ] && return 0
  done
  return 1
}
for i in $(seq 1100 1200); do printf 'line %d\n' "$i"; done >> "$work/growing.log"
wait_until last_rows_hold 'line 1200' || fail "the window does not show the appended end"
# A slow writer: each line shows as it comes.
for i in 1201 1202 1203; do
  printf 'line %d\n' "$i" >> "$work/growing.log"
  wait_until last_rows_hold "line $i" || fail "line $i does not come in"
done
finish
