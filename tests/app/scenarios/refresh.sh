#!/usr/bin/env bash
# F5 after the file changed shows its new bytes, longer or shorter.
source "$(dirname "$0")/lib.sh"
start_x
printf 'before the change\n' > "$work/changing.txt"
show changing.txt
wait_for_row 0 17 'before the change'
{ printf 'after: a longer first line\n'; for i in $(seq 200); do printf 'more %d\n' "$i"; done; } > "$work/changing.txt"
keys F5
wait_for_row 0 26 'after: a longer first line'
wait_for_row 1 6 'more 1'
printf 'cut\n' > "$work/changing.txt"
keys F5
wait_for_row 0 3 'cut'
finish
