#!/usr/bin/env bash
# --utf8 opens Japanese text in Wrap mode with its characters drawn; Ctrl+U
# turns them into blanks and back. Read back by the pixels of the text that
# are not background, and by what a selection copies.
source "$(dirname "$0")/lib.sh"
start_x
for i in $(seq 40); do printf '\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88\n'; done > "$work/japanese.txt"
show japanese.txt --utf8
wait_for_mode wrap || fail "--utf8 opens Japanese text in $(mode_shown) mode, not wrap"
# Ink: pixels of the first rows' text that are neither of Wrap mode's
# backgrounds, right of the line numbers.
ink() {
  local all white cyan
  all=$((500 * 4 * CELL_H))
  white=$("$probe_bin" count FFFFFF $((VIEW_LEFT + 80)) "$DATA_TOP" 500 $((4 * CELL_H)))
  cyan=$("$probe_bin" count C0FFFF $((VIEW_LEFT + 80)) "$DATA_TOP" 500 $((4 * CELL_H)))
  echo $((all - white - cyan))
}
shown=$(ink)
[ "$shown" -gt 500 ] || fail "the characters are not drawn ($shown pixels of ink)"
no_ink() { [ "$(ink)" -lt 50 ]; }
inked() { [ "$(ink)" -gt 500 ]; }
keys ctrl+u
wait_until no_ink || fail "Ctrl+U leaves $(ink) pixels of ink: the bytes from 0x80 up are not blanks"
keys ctrl+u
wait_until inked || fail "a second Ctrl+U does not bring the characters back"
# A click takes the first character whole and Shift+Right the next one:
# Copy gives their six bytes. Without UTF-8 Text the same keys take two bytes.
wait_for_row 0 2 $'\xe6\x97\xa5\xe6\x9c\xac'
keys ctrl+u
wait_for_row 0 2 $'\xe6\x97'
finish
