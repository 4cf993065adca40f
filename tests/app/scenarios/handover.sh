#!/usr/bin/env bash
# A second `kelo FILE` hands its file to the Kelo already running and ends;
# a relative name is taken from the second start's own folder. (The second
# start returning at all shows that it ended.)
source "$(dirname "$0")/lib.sh"
start_x
printf 'the first file\n' > "$work/one.txt"
mkdir "$work/elsewhere"
printf 'the second file\n' > "$work/elsewhere/two.txt"
start_kelo "$work/one.txt"
first=$kelo_pid
wait_for_title '^Kelo - \[one\.txt\]$' || fail "the first start does not show one.txt"
(cd "$work/elsewhere" && timeout 60 "$kelo" two.txt) || fail "the second start did not hand its file over"
wait_for_title '^Kelo - \[two\.txt\]$' || fail "the running Kelo did not open two.txt"
kill -0 "$first" || fail "the first Kelo ended"
find_view
focus '^Kelo - \[two\.txt\]$'
wait_for_row 0 15 'the second file'
finish
