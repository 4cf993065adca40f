#!/usr/bin/env bash
# A second `kelo FILE` hands its file to the Kelo already running and ends;
# a relative name is taken from the second start's own folder. (The second
# start returning at all shows that it ended.) Files that fail to open come
# in one warning at a time.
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

# Files that fail, handed over while the first one's warning is up, wait for
# it to close: every sender is answered, never more than one warning is up,
# and every failure is reported.
senders=20
for i in $(seq "$senders"); do
  timeout 60 "$kelo" "$work/gone-$i" || fail "the start for gone-$i was not answered"
  [ "$i" -eq 1 ] && { wait_for_title '^Kelo$' || fail "no warning for gone-1"; }
done
for _ in $(seq "$senders"); do
  shown=""
  for _ in $(seq 30); do
    shown=$(xdotool search --onlyvisible --name '^Kelo$' 2> /dev/null | wc -l)
    [ "$shown" -gt 0 ] && break
    sleep 0.1
  done
  [ "$shown" -eq 0 ] && break
  [ "$shown" -eq 1 ] || fail "$shown warnings are up at once"
  dismiss_warnings
done
wait_for_no_title '^Kelo$' || fail "the warnings do not go"
reported=$(grep -c "^kelo: Cannot open $work/gone-" "$work/kelo.log")
[ "$reported" -eq "$senders" ] || fail "$reported of $senders failures reported"
kill -0 "$first" || fail "the first Kelo ended"
finish
