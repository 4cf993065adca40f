#!/usr/bin/env bash
# A click, Shift+Right and Ctrl+C put the selected bytes on the X clipboard,
# NUL, CR and 0xFF included, for the UTF-8 and plain-text targets.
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
finish
