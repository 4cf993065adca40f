#!/usr/bin/env bash
# A second `kelo FILE` hands its file to the Kelo already running and ends;
# a relative name is taken from the second start's own folder, a name that
# means something only to the second start (its /proc/self, a pipe) is opened
# by that start itself, files that fail to open come in one warning at a
# time, and the running Kelo keeps taking files while others hold hundreds of
# connections to it. Without a runtime folder the hand-over goes through a
# private folder of the temporary folder. (A start returning at all shows
# that it ended.)
source "$(dirname "$0")/lib.sh"
start_x
printf 'the first file\n' > "$work/one.txt"
mkdir "$work/elsewhere"
printf 'the second file\n' > "$work/elsewhere/two.txt"
printf 'the third file\n' > "$work/three.txt"
printf 'the fifth file\n' > "$work/five.txt"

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
# The warning stays in front of the window that the hand-overs raised: most
# of its face shows the dialog's own grey, not the window behind it.
box=$(visible_windows --name '^Kelo$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$box")"
face() { "$probe_bin" count efefef "$X" "$Y" "$WIDTH" "$HEIGHT"; }
face_shown() { [ "$(face)" -gt $((WIDTH * HEIGHT / 2)) ]; }
wait_until face_shown || fail "the warning is behind the window ($(face) of $((WIDTH * HEIGHT)) pixels show it)"
# The warnings are answered one at a time until none is left. Kelo shows the
# next one as soon as one is answered, before it takes another event, so a
# key for the main window pressed after an answer is dropped while a warning
# is left and switches the view to Hex once none is; as every failure came
# in while the first warning was up, none can come after that.
visible_warnings() { visible_windows --name '^Kelo$'; }
warning_gone() { ! visible_warnings | grep -qx "$1"; }
hex_or_warning() { mode_is hex || title_shown '^Kelo$'; }
answered=0
while title_shown '^Kelo$'; do
  shown=$(visible_warnings)
  [ "$(wc -l <<< "$shown")" -eq 1 ] || fail "$(wc -l <<< "$shown") warnings are up at once"
  answered=$((answered + 1))
  [ "$answered" -le "$senders" ] || fail "more warnings than failures"
  dismiss_warnings
  wait_until warning_gone "$shown" || fail "the answered warning stays"
  focus '^Kelo - '
  keys ctrl+h
  wait_until hex_or_warning || fail "the main window takes no key, and no warning is up"
done
reported=$(grep -c "^kelo: Cannot open $work/gone-" "$work/kelo.log")
[ "$reported" -eq "$senders" ] || fail "$reported of $senders failures reported"
kill -0 "$first" || fail "the first Kelo ended"

# A descriptor of a file is handed over as the file's own name.
(cd "$work/elsewhere" && timeout 60 "$kelo" /dev/fd/5 5< "$work/five.txt") ||
  fail "the start did not hand /dev/fd/5 over"
wait_for_window_of "$first" '^Kelo - \[five\.txt\]$' || fail "the running Kelo did not open five.txt"

# Its own status and its own pipe a start shows itself.
start_kelo /proc/self/status
wait_for_window_of "$kelo_pid" '^Kelo - \[status\]$' || fail "the start did not show its own /proc/self/status"
kill "$kelo_pid"
wait "$kelo_pid"
: > "$work/kelo.log"
"$kelo" /dev/stdin < <(printf 'piped\n') >> "$work/kelo.log" 2>&1 &
piped=$!
pids+=("$piped")
wait_for_window_of "$piped" '^Kelo$' || fail "the start did not report its own pipe"
grep -qF 'Cannot open /dev/stdin:' "$work/kelo.log" || fail "the report does not name /dev/stdin: $(cat "$work/kelo.log")"
dismiss_warnings
wait_until ended "$piped" || fail "the start with a pipe did not end after its report"
kelo_pid=$first

# 400 connections that send nothing, against 256 descriptors: a later start
# still gets through.
socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s | head -n 1)
[ -n "$socket" ] || fail "no socket in the runtime folder"
prlimit --pid "$first" --nofile=256:256 || fail "cannot lower the running Kelo's descriptor limit"
perl -MIO::Socket::UNIX -e 'my @held; for (1 .. 400) { push @held, IO::Socket::UNIX->new(Peer => $ARGV[0]) or last }
  $| = 1; print scalar(@held), "\n"; sleep 60' "$socket" > "$work/held" &
holder=$!
pids+=("$holder")
wait_until test -s "$work/held"
[ "$(cat "$work/held")" = 400 ] || fail "only $(cat "$work/held") connections were taken"
timeout 60 "$kelo" "$work/three.txt" || fail "the start did not hand three.txt over to the crowded Kelo"
wait_for_window_of "$first" '^Kelo - \[three\.txt\]$' || fail "the running Kelo did not open three.txt"
kill "$holder"
exit_kelo

# No runtime folder: the first start makes TMPDIR/kelo-UID for the user alone,
# and the second finds the first there.
unset XDG_RUNTIME_DIR
export TMPDIR="$work/tmp"
mkdir -m 1777 "$TMPDIR"
start_kelo "$work/one.txt"
first=$kelo_pid
wait_for_title '^Kelo - \[one\.txt\]$' || fail "the start without a runtime folder does not show one.txt"
folder="$TMPDIR/kelo-$(id -u)"
[ "$(stat -c '%F %U %a' "$folder")" = "directory $(id -un) 700" ] ||
  fail "$folder is not a private folder: $(stat -c '%F %U %a' "$folder")"
(cd "$work/elsewhere" && timeout 60 "$kelo" two.txt) || fail "the second start without a runtime folder did not hand over"
wait_for_window_of "$first" '^Kelo - \[two\.txt\]$' || fail "the running Kelo did not open two.txt from its private folder"
finish
