#!/usr/bin/env bash
# PgDn moves the top down by the rows the window shows, the one its bottom
# edge cuts included; Ctrl+End shows the last line on the last whole row;
# Ctrl+Home goes back. The top is read back
# by copying the first bytes of rows.
source "$(dirname "$0")/lib.sh"
start_x
for i in $(seq 500); do printf 'line %05d\n' "$i"; done > "$work/lines.txt"
show lines.txt
wait_for_row 0 10 'line 00001'
# Rows the window shows, the one cut by its bottom edge included, and whole rows.
data_height=$((VIEW_BOTTOM - DATA_TOP + 1))
whole=$((data_height / CELL_H))
shown=$(((data_height + CELL_H - 1) / CELL_H))
[ "$whole" -ge 10 ] || fail "the view shows $whole whole rows"
keys Next
wait_for_row 0 10 "$(printf 'line %05d' $((1 + shown)))"
keys Prior
wait_for_row 0 10 'line 00001'
keys ctrl+End
wait_for_row 0 10 "$(printf 'line %05d' $((500 - whole + 1)))"
wait_for_row $((whole - 1)) 10 'line 00500'
keys ctrl+Home
wait_for_row 0 10 'line 00001'
finish
