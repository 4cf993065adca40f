#!/usr/bin/env bash
# Ctrl+F2 marks the top row's offset light blue; F2 comes back to it from
# elsewhere; Ctrl+Shift+F2 clears it.
source "$(dirname "$0")/lib.sh"
start_x
head -c 65536 /dev/zero > "$work/zeros.bin"
show zeros.bin
wait_for_mode hex || fail "zeros.bin opens in $(mode_shown) mode"
marked() { "$probe_bin" count C0C0FF "$VIEW_LEFT" "$(row_top 0)" 2000 1; }
top_marked() { [ "$(marked)" -gt 0 ]; }
top_unmarked() { [ "$(marked)" -eq 0 ]; }
top_unmarked || fail "a bookmark is shown before one is set"
# Each key changes what the top row shows: the change is waited for.
keys ctrl+F2
wait_until top_marked || fail "Ctrl+F2 shows no bookmark on the top row"
keys Next Next
wait_until top_unmarked || fail "the bookmark is still on the top row after PgDn"
keys F2
wait_until top_marked || fail "F2 does not come back to the bookmark"
keys ctrl+shift+F2
wait_until top_unmarked || fail "Ctrl+Shift+F2 leaves the bookmark"
finish
