#!/usr/bin/env bash
# Read-only by construction: Kelo under strace opens, searches, copies,
# refreshes, previews and prints a file, and no file of the user's is ever
# opened for writing. The PDF asked for is the one file it writes; its
# settings, its socket and the font library's cache live in their own
# folders.
source "$(dirname "$0")/lib.sh"
start_x
for i in $(seq 300); do printf 'line %03d with a needle\n' "$i"; done > "$work/user.txt"
printf 'another\n' > "$work/other.txt"
trace="$work/trace.log"
# LeakSanitizer cannot run under strace.
export ASAN_OPTIONS=detect_leaks=0
strace -f -qq --seccomp-bpf -e trace=open,openat,openat2,creat -o "$trace" "$kelo" "$work/user.txt" > "$work/kelo.log" 2>&1 &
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
sleep 1
focus '^Kelo'
keys Escape
timeout 60 "$kelo" "$work/other.txt" || fail "the second start failed"
wait_for_title '^Kelo - \[other\.txt\]$' || fail "other.txt is not shown"
strace -f -qq -e trace=open,openat,openat2,creat -o "$work/print.log" \
  "$kelo" --print-pdf "$work/out.pdf" "$work/user.txt" || fail "--print-pdf failed"

for log in "$trace" "$work/print.log"; do
  written=$(grep -F "\"$work/" "$log" | grep -vF -e "\"$work/config/" -e "\"$work/run/" -e "\"$work/cache/" |
            grep -vF "\"$work/out.pdf\"" | grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(' || true)
  [ -z "$written" ] || fail "a user file was opened for writing: $written"
done
grep -q "\"$work/user.txt\", O_RDONLY" "$trace" || fail "the trace does not show the file being read"
grep -q "\"$work/other.txt\", O_RDONLY" "$trace" || fail "the trace does not show the handed-over file being read"
finish
