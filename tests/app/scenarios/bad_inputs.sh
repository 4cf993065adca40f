#!/usr/bin/env bash
# Bad inputs in a window: a warning that names the file and the cause, and
# closing it ends the program with 1. Odd names that are still files open.
source "$(dirname "$0")/lib.sh"
start_x
mkfifo "$work/fifo"
mkdir "$work/folder"
ln -s "$work/loop" "$work/loop"
# perl-base is on every Debian system; python3 is not.
perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => $ARGV[0], Listen => 1) or die' "$work/sock" ||
  fail "cannot make a socket file"
cases=(
  "$work/missing.txt|does not exist"
  "$work/folder|folder"
  "$work/fifo|not a regular file"
  "/dev/zero|device"
  "/dev/null|device"
  "$work/loop|symbolic links"
)
cases+=("$work/sock|not a regular file")
if [ "$(id -u)" -ne 0 ]; then
  printf 'secret\n' > "$work/unreadable" && chmod 000 "$work/unreadable"
  cases+=("$work/unreadable|ermission")
fi
for entry in "${cases[@]}"; do
  bad=${entry%|*} cause=${entry##*|}
  start_kelo --new-instance "$bad"
  wait_for_title '^Kelo$' || fail "no warning for $bad"
  text=$(warning_text) || fail "no warning box to read for $bad"
  grep -qF "Cannot open $bad:" <<< "$text" || fail "the warning for $bad does not name it: $text"
  grep -qF "$cause" <<< "$text" || fail "the warning for $bad does not say '$cause': $text"
  dismiss_warnings
  wait_until ended "$kelo_pid" || fail "the warning for $bad did not end the program"
  wait "$kelo_pid"
  status=$?
  [ "$status" -eq 1 ] || fail "$bad ended with status $status, not 1"
done

# A name's control bytes reach standard error as escapes, never as themselves.
start_kelo --new-instance "$work/gone"$'\e'"[31mred"
text=$(warning_text) || fail "no warning for a name with an escape byte"
grep -qF "Cannot open $work/gone\\x1b[31mred: The file does not exist." <<< "$text" ||
  fail "the warning does not show the escape byte escaped: $text"
grep -q $'\e' "$work/kelo.log" && fail "an escape byte of a name reached standard error"
dismiss_warnings
wait_until ended "$kelo_pid" || fail "the warning for a name with an escape byte did not end the program"
wait "$kelo_pid"

# Names a user may well have: a newline, bytes that are not UTF-8 (both shown
# as escapes in the caption), 4000 characters; and /proc/self/status, which
# reports size 0.
printf 'two lines\n' > "$work/two"$'\n'"lines"
printf 'bonjour\n' > "$work/caf"$'\xe9'".txt"
deep="$work"
while [ ${#deep} -lt 4000 ]; do deep+="/$(printf 'd%.0s' $(seq 200))"; mkdir "$deep"; done
printf 'deep\n' > "$deep/file"
for entry in "$work/two"$'\n'"lines|^Kelo - \\[two\\\\nlines\\]$" "$work/caf"$'\xe9'".txt|^Kelo - \\[caf.xe9\\.txt\\]$" \
             "$deep/file|^Kelo - \\[file\\]$" "/proc/self/status|^Kelo - \\[status\\]$"; do
  name=${entry%|*} title=${entry##*|}
  start_kelo --new-instance "$name"
  wait_for_title "$title" || fail "'$name' does not open as '$title'"
  title_shown '^Kelo$' && fail "a warning for '$name'"
  exit_kelo
done
finish
