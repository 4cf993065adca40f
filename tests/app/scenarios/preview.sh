#!/usr/bin/env bash
# File > Print Preview shows the page in place of the document windows; Escape
# brings the view back as it was.
source "$(dirname "$0")/lib.sh"
start_x
for i in $(seq 100); do printf 'line %03d\n' "$i"; done > "$work/lines.txt"
show lines.txt
before="$VIEW_LEFT $HEADER_TOP $CELL_H"
focus '^Kelo - '
keys alt+f
keys v
wait_until view_gone || fail "the view is still shown: no preview"
# The preview draws the page white on a darker background.
white() { "$probe_bin" count FFFFFF 0 0 "$screen_width" "$screen_height"; }
page_shown() { [ "$(white)" -gt 20000 ]; }
wait_until page_shown || fail "the preview shows no page ($(white) white pixels)"
focus '^Kelo'
keys Escape
find_view
[ "$VIEW_LEFT $HEADER_TOP $CELL_H" = "$before" ] || fail "after the preview the view is at $VIEW_LEFT $HEADER_TOP $CELL_H, not $before"
wait_for_row 0 8 'line 001'
finish
