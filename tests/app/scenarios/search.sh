#!/usr/bin/env bash
# A regular expression typed in the Find dialog: its first hit is drawn red
# on the top row and every other hit on view amber, the second hit of the top
# row included. Find All (Ctrl+Shift+F) lists the lines that hold a hit in a
# pane under the view, and Down then Enter in the list brings the second
# line's hit to the top, drawn red there.
source "$(dirname "$0")/lib.sh"
start_x
for i in $(seq 400); do
  case $i in
    100 | 105 | 110 | 300) printf 'needle-%05d and needle-Zz\n' "$i" ;;
    *) printf 'plain %05d\n' "$i" ;;
  esac
done > "$work/hay.txt"
show hay.txt

# The data rows, of the first twelve, that show colour RRGGBB.
rows_in() {
  local rows="" row
  for row in $(seq 0 11); do
    [ "$("$probe_bin" count "$1" "$VIEW_LEFT" "$(row_top "$row")" 2000 "$CELL_H")" -gt 0 ] && rows+="$row "
  done
  echo "$rows"
}
rows_are() { [ "$(rows_in "$1")" = "$2" ]; }
# Waits until the red current hit and the amber other hits are in the rows.
wait_for_hits() {
  wait_until rows_are FF0000 "$1" || fail "red in rows '$(rows_in FF0000)', not '$1' ($3)"
  wait_until rows_are FFC840 "$2" || fail "amber in rows '$(rows_in FFC840)', not '$2' ($3)"
}

[ "$(count_in_rows FFC840)" -eq 0 ] || fail "amber is shown before a search"
# A click in the view first (the row read back), so that the window is the
# active one before the dialog opens over it.
wait_for_row 0 11 'plain 00001'
keys ctrl+f
wait_for_title '^Find$' || fail "Ctrl+F opens no Find dialog"
focus '^Find$'
# The pattern first: Alt+X takes the focus to its box.
xdotool type --delay 30 'needle-[0-9Z][0-9z]+'
keys alt+x Return
wait_for_no_title '^Find$' || keys Escape
focus '^Kelo - '
wait_for_row 1 11 'plain 00101'
wait_for_hits "0 " "0 5 10 " "the search"

# The pane opens under the view, its lines' hits marked amber too, and its
# list takes the keys.
amber_on_screen() { "$probe_bin" count FFC840 0 0 4000 4000; }
more_amber() { [ "$(amber_on_screen)" -gt "$1" ]; }
before=$(amber_on_screen)
focus '^Kelo - '
keys ctrl+shift+f
wait_until more_amber "$before" || fail "Find All shows no list of the hits"
wait_until rows_are FFC840 "0 5 10 " || fail "the view lost its hits when the list opened"
keys Down Return
wait_for_row 1 11 'plain 00106'
wait_for_hits "0 " "0 5 " "the jump from the list"
finish
