#!/usr/bin/env bash
# View > Bytes per Row: 16 through the menu gives rows of exactly 16 bytes (a
# row copied through the clipboard, and the next row's first byte), the hex
# digits in groups of 4 as wide on the screen as 50 cells against 24 for 8
# bytes; Ctrl+0 fits the rows to the window again.
source "$(dirname "$0")/lib.sh"
start_x
for i in $(seq 0 255); do printf "\\$(printf '%03o' "$i")"; done > "$work/bytes.bin"
show bytes.bin
wait_for_mode hex || fail "the bytes open in $(mode_shown) mode, not hex"
fitted=$(copy_row 1 1 | od -An -tx1)
[ "$fitted" != ' 10' ] || fail "the window's fitted rows already hold 16 bytes: the test shows nothing"

# The light red hex block on the top pixel line of data row 2 (rows 0 and 1
# are selected by the copies), above every glyph.
hex_pixels() { "$probe_bin" count FFC0C0 "$VIEW_LEFT" "$(row_top 2)" "$screen_width" 1; }
next_row_is() { [ "$(copy_row 1 1 | od -An -tx1)" = "$1" ]; }

focus '^Kelo - '
keys alt+v
keys 6
wait_until next_row_is ' 10' || fail "View > Bytes per Row: 16 starts row 1 with '$(copy_row 1 1 | od -An -tx1)', not 10"
expected=$(printf '%s' "$(head -c 16 "$work/bytes.bin" | od -An -tx1)")
got=$(copy_row 0 16 | od -An -tx1)
[ "$got" = "$expected" ] || fail "row 0 copies '$got', not '$expected'"
wide=$(hex_pixels)

keys alt+v
keys 8
wait_until next_row_is ' 08' || fail "View > Bytes per Row: 8 starts row 1 with '$(copy_row 1 1 | od -An -tx1)', not 08"
narrow=$(hex_pixels)
# 3 cells a byte less the last blank, and a blank between groups of 4.
[ "$narrow" -gt 0 ] && [ $((narrow % 24)) -eq 0 ] && [ $((wide * 24)) -eq $((narrow * 50)) ] ||
  fail "the hex digits take $wide pixels with 16 bytes and $narrow with 8, not 50 cells to 24"

focus '^Kelo - '
keys ctrl+0
wait_until next_row_is "$fitted" || fail "Ctrl+0 starts row 1 with '$(copy_row 1 1 | od -An -tx1)', not '$fitted'"
finish
