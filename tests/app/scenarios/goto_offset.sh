#!/usr/bin/env bash
# Ctrl+J and a hexadecimal offset past the first screen put the row holding
# that byte at the top, with the byte selected (green); text that names no
# byte is said in the dialog, which stays open.
source "$(dirname "$0")/lib.sh"
start_x
for i in $(seq 500); do printf 'line %05d\n' "$i"; done > "$work/lines.txt"
show lines.txt
green_in_row() { "$probe_bin" count 00FF00 "$VIEW_LEFT" "$(row_top "$1")" 2000 "$CELL_H"; }
[ "$(count_in_rows 00FF00)" -eq 0 ] || fail "a selection shows before the jump"

keys ctrl+j
wait_for_title '^Go to Offset$' || fail "Ctrl+J opens no Go to Offset dialog"
focus '^Go to Offset$'
# Past the end: the dialog stays and takes the next offset; had it closed,
# the keys below would select the whole file instead.
xdotool type --delay 30 '0x9999'
keys Return
title_shown '^Go to Offset$' || fail "an offset past the end closes the dialog"
keys ctrl+a BackSpace
# 0x1000 is byte 4 of line 373, far below the first screen.
xdotool type --delay 30 '0x1000'
keys Return
wait_for_no_title '^Go to Offset$' || fail "Enter leaves the Go to Offset dialog open"
focus '^Kelo - '
selected_at_top() { [ "$(green_in_row 0)" -gt 0 ] && [ "$(count_in_rows 00FF00)" -eq "$(green_in_row 0)" ]; }
wait_until selected_at_top || fail "the byte is not selected in the top row alone"
wait_for_row 0 10 'line 00373'
finish
