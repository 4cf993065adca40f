#!/usr/bin/env bash
# File > Print Preview shows the page in place of the document windows; Escape
# brings the view back as it was.
source "$(dirname "$0")/lib.sh"
start_x
for i in $(seq 100); do printf 'line %03d\n' "$i"; done > "$work/lines.txt"
show lines.txt
before="$VIEW_LEFT $HEADER_TOP $CELL_H"
# The menu bar, with the maximized window's system icon at its left end and
# its three buttons at its right end: the bar's grey shows between them.
menu_bar() { "$probe_bin" count EFEFEF 0 0 "$screen_width" $((HEADER_TOP / 2)); }
bar_before=$(menu_bar)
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
# The caption, the menu bar's controls and the focus are back as they were:
# a key goes to the view.
wait_for_title '^Kelo - \[lines\.txt\]$' || fail "after the preview the caption is '$(xdotool search --onlyvisible --name '^Kelo' getwindowname %@)'"
[ "$(menu_bar)" = "$bar_before" ] || fail "after the preview the menu bar shows $(menu_bar) grey pixels, not $bar_before: its window controls are gone"
keys Down
wait_for_row 0 8 'line 002'
finish
