#!/usr/bin/env bash
# The real kelo under an X server: a file on the command line is shown, a
# second start hands its file to the first, a selection reaches other X
# clients byte for byte, the dialogs open from their keys, no user file is
# opened for writing, and bad inputs are reported and end the program with a
# failure status.
set -u
kelo="$1"
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" HOME="$work"
mkdir -m 700 "$XDG_RUNTIME_DIR"
printf 'the first file\n' > "$work/one.txt"
printf 'the second file\n' > "$work/two.txt"

# Waits until a visible window's title matches.
# Slow machines and sanitizer builds start slowly: up to 30 seconds.
wait_for_title() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "$1" > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# The first Kelo runs under strace: at the end no file of the user may have
# been opened for writing.
trace="$work/trace.log"
strace -f -qq --seccomp-bpf -e trace=open,openat,openat2,creat -o "$trace" "$kelo" "$work/one.txt" > "$work/first.log" 2>&1 &
pids+=($!)
wait_for_title '^Kelo - \[one\.txt\]$' || fail "the first start does not show one.txt"

timeout 60 "$kelo" "$work/two.txt" || fail "the second start did not hand its file over"
wait_for_title '^Kelo - \[two\.txt\]$' || fail "the running Kelo did not open two.txt"
kill -0 "${pids[0]}" || fail "the first Kelo ended"
pgrep -f "$work/two.txt" > /dev/null && fail "a second Kelo kept running"

# The clipboard: a click on the first row's offset selects byte 0 (the header
# row above answers the same), Shift+Right takes six more, Ctrl+C copies them.
# The exact height of the bars above the window is not known here: a few
# heights are tried.
printf 'A\0B\r\n\377Z' > "$work/clip.bin"
timeout 60 "$kelo" "$work/clip.bin" || fail "the third start did not hand its file over"
wait_for_title '^Kelo - \[clip\.bin\]$' || fail "the running Kelo did not open clip.bin"
window=$(xdotool search --onlyvisible --name '^Kelo - \[clip\.bin\]$' | head -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null
expected=' 41 00 42 0d 0a ff 5a'
copied=""
for y in 40 46 52 58 64 70 76 82 88; do
  xdotool mousemove --window "$window" 12 "$y" click 1
  xdotool key --delay 20 shift+Right shift+Right shift+Right shift+Right shift+Right shift+Right ctrl+c
  sleep 0.3
  copied=$(xclip -o -selection clipboard 2>/dev/null | od -An -tx1)
  [ "$copied" = "$expected" ] && break
done
[ "$copied" = "$expected" ] || fail "the clipboard holds '$copied', not '$expected'"
for target in UTF8_STRING text/plain; do
  got=$(xclip -o -selection clipboard -t "$target" | od -An -tx1)
  [ "$got" = "$expected" ] || fail "the clipboard gives '$got' for $target"
done

# The dialogs open from their keys and close with Escape.
for key in ctrl+f ctrl+g alt+Return; do
  case "$key" in
    ctrl+f) title='^Find$' ;;
    ctrl+g) title='^Goto$' ;;
    *) title='^Properties$' ;;
  esac
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key "$key"
  wait_for_title "$title" || fail "$key opens no dialog $title"
  dialog=$(xdotool search --onlyvisible --name "$title" | head -n 1)
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key Escape
  for _ in $(seq 100); do xdotool search --onlyvisible --name "$title" > /dev/null 2>&1 || break; sleep 0.1; done
  xdotool search --onlyvisible --name "$title" > /dev/null 2>&1 && fail "Escape leaves $title open"
done

# Read-only: every open of the user's files in the trace reads.
written=$(grep -E "\"$work/(one|two)\.txt\"|clip\.bin\"" "$trace" | grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(' || true)
[ -z "$written" ] || fail "a user file was opened for writing: $written"
grep -q "\"$work/one.txt\", O_RDONLY" "$trace" || fail "the trace does not show the file being read"

# Bad inputs in a window: a warning each, and closing it ends the program with
# 1, for a missing file, a folder, a FIFO and a device.
mkfifo "$work/fifo"
mkdir "$work/folder"
for bad in "$work/missing.txt" "$work/folder" "$work/fifo" /dev/zero; do
  "$kelo" --new-instance "$bad" > "$work/bad.log" 2>&1 &
  badpid=$!
  pids+=($badpid)
  wait_for_title '^Kelo$' || fail "no warning for $bad"
  for w in $(xdotool search --onlyvisible --name '^Kelo$'); do
    xdotool windowfocus --sync "$w" 2>/dev/null
    xdotool key Return
  done
  for _ in $(seq 300); do kill -0 "$badpid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$badpid" 2>/dev/null && fail "the warning for $bad did not end the program"
  wait "$badpid"
  status=$?
  [ "$status" -eq 1 ] || fail "$bad ended with status $status, not 1"
done
echo "ok"
