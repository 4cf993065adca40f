#!/usr/bin/env bash
# The mode keys switch the view: Ctrl+X Text, Ctrl+W Wrap, Ctrl+R Raw and
# Ctrl+H Hex, each recognised by the backgrounds of its layout.
source "$(dirname "$0")/lib.sh"
start_x
for i in $(seq 100); do printf 'line %03d of a text file\n' "$i"; done > "$work/lines.txt"
show lines.txt
wait_for_mode wrap || fail "a text file opens in $(mode_shown) mode, not wrap"
focus '^Kelo - '
for step in ctrl+x:text ctrl+w:wrap ctrl+r:raw ctrl+h:hex ctrl+x:text; do
  keys "${step%%:*}"
  wait_for_mode "${step#*:}" || fail "${step%%:*} shows $(mode_shown) mode, not ${step#*:}"
done
finish
