#!/usr/bin/env bash
# The dialogs open from their keys and close with Escape: Find, Goto,
# Properties, and the open dialog from Ctrl+O.
source "$(dirname "$0")/lib.sh"
start_x
printf 'some text\n' > "$work/some.txt"
start_kelo "$work/some.txt"
wait_for_title '^Kelo - \[some\.txt\]$' || fail "some.txt is not shown"
for pair in 'ctrl+f:^Find$' 'ctrl+g:^Goto$' 'alt+Return:^Properties$' 'ctrl+o:^Open$'; do
  key=${pair%%:*} title=${pair#*:}
  focus '^Kelo - '
  keys "$key"
  wait_for_title "$title" || fail "$key opens no dialog $title"
  focus "$title"
  keys Escape
  wait_for_no_title "$title" || fail "Escape leaves $title open"
done
kill -0 "$kelo_pid" || fail "Kelo ended"
finish
