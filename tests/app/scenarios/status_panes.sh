#!/usr/bin/env bash
# The status bar's panes, read as a screen reader reads them over the
# accessibility bus, say where the view's top is, what is selected and what
# the file is, and follow Page Down, Ctrl+J, Shift+Down and a change of mode.
source "$(dirname "$0")/lib.sh"
start_x
start_accessibility
# Lines of 16 bytes, each but the first naming its own offset; the first
# one's NULs make the file binary, which opens in Hex mode.
{
  printf 'row table\0\0\0\0\0\0\n'
  for i in $(seq 1023); do printf 'row at 0x%06x\n' $((i * 16)); done
} > "$work/rows.bin"
show rows.bin
# What the panes read: the position, the selection, then the mode after the
# size and the lines.
panes_of() {
  printf 'Position: %s\nSelection:%s\nFile: 16.0 KiB, 1,024 lines, %s\nFollow:' "$1" "${2:+ $2}" "$3"
}
wait_for_panes "$(panes_of 'Offset 0x0' '' Hex)"

# Rows of 16 bytes (Ctrl+2) on the screen too, whatever the window's width:
# then Page Down puts a row of the file at the top, which names its offset.
keys ctrl+2 Next
moved() { read_panes && [[ "$panes" == 'Position: Offset 0x'* && "$panes" != 'Position: Offset 0x0'$'\n'* ]]; }
wait_until moved || fail "Page Down leaves the position at 0x0"
after_page=$panes
top_row=$(copy_row 0 15)
[[ "$top_row" =~ ^row\ at\ 0x([0-9a-f]{6})$ ]] || fail "the top row after Page Down starts with '$top_row'"
top=$(printf '%x' $((16#${BASH_REMATCH[1]})))
[ "$after_page" = "$(panes_of "Offset 0x$top" '' Hex)" ] ||
  fail "after Page Down to 0x$top the status bar reads
$after_page"
# The copy selected the row's first 15 bytes.
wait_for_panes "$(panes_of "Offset 0x$top" "Sel 15 bytes at 0x$top" Hex)"

keys ctrl+j
wait_for_title '^Go to Offset$' || fail "Ctrl+J opens no Go to Offset dialog"
focus '^Go to Offset$'
xdotool type --delay 30 '0x1230'
keys Return
wait_for_no_title '^Go to Offset$' || fail "Enter leaves the Go to Offset dialog open"
focus '^Kelo - '
wait_for_panes "$(panes_of 'Offset 0x1230' 'Sel 1 byte at 0x1230' Hex)"

# Shift+Down takes the selection on to the same byte of the next row.
keys shift+Down
wait_for_panes "$(panes_of 'Offset 0x1230' 'Sel 17 bytes at 0x1230' Hex)"

# Text mode tells lines: 0x1230 starts line 292.
keys ctrl+x
wait_for_panes "$(panes_of 'Line 292' 'Sel 17 bytes at 0x1230' Text)"
finish
