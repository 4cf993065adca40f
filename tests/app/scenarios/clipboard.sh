#!/usr/bin/env bash
# A click, Shift+Right and Ctrl+C put the selected bytes on the X clipboard,
# NUL, CR and 0xFF included, for the UTF-8 and plain-text targets. Shift with
# the keypad's arrows selects as Shift with the arrows does, NumLock on or off.
source "$(dirname "$0")/lib.sh"
start_x
printf 'A\0B\r\n\377Z' > "$work/clip.bin"
show clip.bin
expected=' 41 00 42 0d 0a ff 5a'
got=$(copy_row 0 7 | od -An -tx1)
[ "$got" = "$expected" ] || fail "the clipboard holds '$got', not '$expected'"
for target in UTF8_STRING text/plain; do
  got=$(xclip -o -selection clipboard -t "$target" | od -An -tx1)
  [ "$got" = "$expected" ] || fail "the clipboard gives '$got' for $target"
done

# Clicks the first byte of row 0, presses the keys and copies: what reached
# the clipboard, in hexadecimal. The click's own selection is copied first,
# so that the keys go to a selection the click has made anew.
copy_after() {
  make_stale clipboard
  xdotool mousemove $((VIEW_LEFT + 4)) "$(row_middle 0)" click 1
  xdotool key ctrl+c
  wait_until selection_changed clipboard || fail "the click's selection was not copied"
  [ "$(xclip -o -selection clipboard 2> /dev/null | od -An -tx1)" = ' 41' ] || fail "the click selects more than its byte"
  make_stale clipboard
  xdotool key --delay 20 "$@" ctrl+c
  wait_until selection_changed clipboard
  xclip -o -selection clipboard 2> /dev/null | od -An -tx1
}
# With NumLock on, Qt offers the key to the plain arrow's shortcut as well.
for lock in off on; do
  [ "$lock" = on ] && keys Num_Lock
  got=$(copy_after shift+KP_Right shift+KP_Right shift+KP_Right shift+KP_Left)
  [ "$got" = ' 41 00 42' ] || fail "Shift with the keypad's arrows, NumLock $lock, copies '$got', not ' 41 00 42'"
done
keys Num_Lock
finish
