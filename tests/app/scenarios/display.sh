#!/usr/bin/env bash
# A display that is set but refuses us: a window start says that there is no
# display it can reach and ends with 1, where Qt would abort; the print
# switches, which never need a display, print. With the server's cookie the
# same start shows its window.
source "$(dirname "$0")/lib.sh"
# The server takes the cookies of its file whatever display they name.
cookie=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
xauth -f "$work/server.auth" add :0 . "$cookie" 2> /dev/null
start_x -auth "$work/server.auth"
printf 'shown line\n' > "$work/shown.txt"

XAUTHORITY=/dev/null timeout 120 "$kelo" --new-instance "$work/shown.txt" > "$work/refused.log" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "a start on a display that refuses it ended with $status, not 1: $(cat "$work/refused.log")"
grep -qF "kelo: no display found (cannot connect to DISPLAY=$DISPLAY)" "$work/refused.log" ||
  fail "the refused start does not say why: $(cat "$work/refused.log")"
XAUTHORITY=/dev/null timeout 120 "$kelo" --print-pdf "$work/page.pdf" "$work/shown.txt" > "$work/print.log" 2>&1 ||
  fail "--print-pdf failed on a display that refuses it: $(cat "$work/print.log")"
[ "$(head -c 5 "$work/page.pdf")" = "%PDF-" ] || fail "no PDF was written"

xauth -f "$work/client.auth" add "$DISPLAY" . "$cookie" 2> /dev/null
export XAUTHORITY="$work/client.auth"
show shown.txt --new-instance
finish
