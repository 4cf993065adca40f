#!/usr/bin/env bash
# Ctrl+G and a line number put that line at the top.
source "$(dirname "$0")/lib.sh"
start_x
for i in $(seq 500); do printf 'line %05d\n' "$i"; done > "$work/lines.txt"
show lines.txt
keys ctrl+g
wait_for_title '^Goto$' || fail "Ctrl+G opens no Goto dialog"
focus '^Goto$'
xdotool type --delay 30 '250'
keys Return
wait_for_no_title '^Goto$' || fail "Enter leaves the Goto dialog open"
focus '^Kelo - '
wait_for_row 0 10 'line 00250'
finish
