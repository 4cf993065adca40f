#!/usr/bin/env bash
# Ctrl+F, a pattern and Enter find it: the hit is drawn on red in its row and
# nowhere else. Then F3 goes on to the next hit and Shift+F3 back to the one
# before, each brought to the top; past the last hit either way nothing moves.
# Where the top is is read back by copying the row below the hit, so that the
# selection never hides the hit's red.
source "$(dirname "$0")/lib.sh"
start_x
for i in $(seq 400); do
  case $i in
    100 | 200 | 300) printf 'needle %05d\n' "$i" ;;
    *) printf 'plain %05d\n' "$i" ;;
  esac
done > "$work/hay.txt"
show hay.txt

# The data rows, of the first ten, that show red.
red_rows() {
  local rows="" row
  for row in $(seq 0 9); do
    [ "$("$probe_bin" count FF0000 "$VIEW_LEFT" "$(row_top "$row")" 2000 "$CELL_H")" -gt 0 ] && rows+="$row "
  done
  echo "$rows"
}
# Waits until red shows in the top row alone.
wait_for_red_on_top() {
  local rows=""
  for _ in $(seq 30); do
    rows=$(red_rows)
    [ "$rows" = "0 " ] && return 0
    sleep 0.1
  done
  fail "red in rows '$rows', not in the top row alone ($1)"
}

[ "$(count_in_rows FF0000)" -eq 0 ] || fail "red is shown before a search"
# Without a pattern F3 and Shift+F3 do nothing.
keys F3 shift+F3
wait_for_row 0 12 'plain 00001'
keys ctrl+f
wait_for_title '^Find$' || fail "Ctrl+F opens no Find dialog"
focus '^Find$'
xdotool type --delay 30 'needle'
keys Return
wait_for_no_title '^Find$' || keys Escape
focus '^Kelo - '
wait_for_row 1 11 'plain 00101'
wait_for_red_on_top "the search"

step=1
for entry in "F3|00201" "F3|00301" "F3|00301" "shift+F3|00201" "shift+F3|00101" "shift+F3|00101" "F3|00201"; do
  key=${entry%|*} below=${entry#*|}
  focus '^Kelo - '
  keys "$key"
  wait_for_row 1 11 "plain $below"
  wait_for_red_on_top "step $step, $key"
  step=$((step + 1))
done
finish
