#!/usr/bin/env bash
# A binary file named on the command line opens in Hex mode: a header row
# across the view, then the hex bytes on backgrounds that alternate with each
# block of 256 bytes.
source "$(dirname "$0")/lib.sh"
start_x
head -c 2048 /dev/urandom | tr -d '\000' | head -c 1024 > "$work/random.bin"
printf '\000' >> "$work/random.bin"
show random.bin
[ "$CELL_H" -ge 8 ] && [ "$CELL_H" -le 40 ] || fail "a header row $CELL_H pixels high"
header_width=$("$probe_bin" count FFFFC0 "$VIEW_LEFT" "$HEADER_TOP" 2000 1)
[ "$header_width" -gt 600 ] || fail "the header row is $header_width pixels wide"
wait_for_mode hex || fail "a binary file opens in $(mode_shown) mode, not hex"

# Down the rows, light red marks a row that holds bytes of an even block.
# 1025 bytes make blocks 0 to 4: red rows, plain rows, red rows again.
pattern=""
for row in $(seq 0 40); do
  red=$("$probe_bin" count FFC0C0 "$VIEW_LEFT" "$(row_top "$row")" 2000 1)
  if [ "$red" -gt 0 ]; then pattern+=R; else pattern+=.; fi
done
grep -qE '^R+\.+R+\.+R+\.*$' <<< "$pattern" ||
  fail "rows by block (R: light red): $pattern"
finish
