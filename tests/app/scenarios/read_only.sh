#!/usr/bin/env bash
# Read-only by construction: Kelo under strace opens, searches, copies,
# refreshes, previews and prints files, and none of them, nor anything else in
# their folder, is ever opened for writing. (The PDF asked for goes elsewhere;
# Kelo's settings and socket, and the font library's caches, are under the
# home folder.)
source "$(dirname "$0")/lib.sh"
start_x
files="$work/files"
mkdir "$files"
for i in $(seq 300); do printf 'line %03d with a needle\n' "$i"; done > "$files/user.txt"
printf 'another\n' > "$files/other.txt"
trace="$work/trace.log"
# LeakSanitizer cannot run under strace.
export ASAN_OPTIONS=detect_leaks=0
strace -f -qq --seccomp-bpf -e trace=open,openat,openat2,creat -o "$trace" "$kelo" "$files/user.txt" > "$work/kelo.log" 2>&1 &
pids+=($!)
wait_for_title '^Kelo - \[user\.txt\]$' || fail "user.txt is not shown"
find_view
focus '^Kelo - '
keys ctrl+f
wait_for_title '^Find$' || fail "no Find dialog"
focus '^Find$'
xdotool type --delay 30 'needle'
keys Return
wait_for_no_title '^Find$' || keys Escape
focus '^Kelo - '
copy_row 0 4 > /dev/null
keys F5 ctrl+F2 Next F2
keys alt+f
keys v
wait_until view_gone || fail "File > Print Preview shows no preview"
focus '^Kelo'
keys Escape
find_view
timeout 60 "$kelo" "$files/other.txt" || fail "the second start failed"
wait_for_title '^Kelo - \[other\.txt\]$' || fail "other.txt is not shown"
strace -f -qq -e trace=open,openat,openat2,creat -o "$work/print.log" \
  "$kelo" --print-pdf "$work/out.pdf" "$files/user.txt" || fail "--print-pdf failed"

for log in "$trace" "$work/print.log"; do
  written=$(grep -F "\"$files/" "$log" | grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(' || true)
  [ -z "$written" ] || fail "a user file was opened for writing: $written"
done
grep -q "\"$files/user.txt\", O_RDONLY" "$trace" || fail "the trace does not show the file being read"
grep -q "\"$files/other.txt\", O_RDONLY" "$trace" || fail "the trace does not show the handed-over file being read"
[ "$(head -c 5 "$work/out.pdf")" = "%PDF-" ] || fail "the PDF asked for was not written"
finish
