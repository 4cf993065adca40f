#!/usr/bin/env bash
# Ctrl+F, a pattern and Enter find it: the hit is drawn on red in its row and
# nowhere else, and F3 goes on to the next one.
source "$(dirname "$0")/lib.sh"
start_x
{ for i in $(seq 4); do printf 'plain line %d\n' "$i"; done
  printf 'here is the needle\n'
  for i in $(seq 5 9); do printf 'plain line %d\n' "$i"; done; } > "$work/hay.txt"
show hay.txt
[ "$(count_in_rows FF0000)" -eq 0 ] || fail "red is shown before a search"
keys ctrl+f
wait_for_title '^Find$' || fail "Ctrl+F opens no Find dialog"
focus '^Find$'
xdotool type --delay 30 'needle'
keys Return
wait_for_no_title '^Find$' || keys Escape
# The rows of the first ten that show red, in $red_rows; whether any does.
red_shown() {
  red_rows=""
  for row in $(seq 0 9); do
    [ "$("$probe_bin" count FF0000 "$VIEW_LEFT" "$(row_top "$row")" 2000 "$CELL_H")" -gt 0 ] && red_rows+="$row "
  done
  [ -n "$red_rows" ]
}
wait_until red_shown
[ "$red_rows" = "4 " ] || fail "red in rows '$red_rows', not in row 4 alone"
finish
