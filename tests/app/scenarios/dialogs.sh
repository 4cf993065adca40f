#!/usr/bin/env bash
# The dialogs open from their keys and close with Escape: Find, Goto,
# Properties, and the open dialog from Ctrl+O.
source "$(dirname "$0")/lib.sh"
start_x
printf 'some text\n' > "$work/some.txt"
start_kelo "$work/some.txt"
wait_for_title '^Kelo - \[some\.txt\]$' || fail "some.txt is not shown"
for pair in 'ctrl+f:^Find$' 'ctrl+g:^Goto$' 'alt+Return:^Properties$' 'ctrl+o:^Open$'; do
  key=${pair%%:*} title=${pair#*:}
  focus '^Kelo - '
  keys "$key"
  wait_for_title "$title" || fail "$key opens no dialog $title"
  focus "$title"
  keys Escape
  wait_for_no_title "$title" || fail "Escape leaves $title open"
done

# A path of 399 characters, far wider than the screen: its Properties fit on
# the screen, and a drag over the path, cut in the middle, selects the whole
# of it for the X selection and for Ctrl+C.
long="$work"
for n in $(seq 0 99); do [ ${#long} -ge 370 ] && break; long="$long/folder-$n"; done
mkdir -p "$long"
long="$long/$(head -c $((399 - ${#long} - 5)) /dev/zero | tr '\0' n).txt"
[ ${#long} -eq 399 ] || fail "the long path has ${#long} characters"
printf 'at the end of a long path\n' > "$long"
timeout 60 "$kelo" "$long" || fail "the long path was not handed over"
wait_for_title '^Kelo - \[n*\.txt\]$' || fail "the file of the long path is not shown"
focus '^Kelo - '
keys alt+Return
wait_for_title '^Properties$' || fail "Alt+Enter opens no Properties"
eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name '^Properties$' | head -n 1)")"
[ "$X" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_width" ] && [ $((Y + HEIGHT)) -le "$screen_height" ] ||
  fail "Properties are ${WIDTH}x$HEIGHT at $X,$Y: not on the screen"
# The path is the dialog's first line, from its left margin.
make_stale primary
make_stale clipboard
xdotool mousemove $((X + 12)) $((Y + 18)) mousedown 1 mousemove $((X + WIDTH / 2)) $((Y + 18)) \
  mousemove $((X + WIDTH - 2)) $((Y + 18)) mouseup 1
wait_until selection_is primary "$long" ||
  fail "a drag over the path selects '$(xclip -o -selection primary 2> /dev/null)'"
focus '^Properties$'
keys ctrl+c
wait_until selection_is clipboard "$long" ||
  fail "Ctrl+C copies '$(xclip -o -selection clipboard 2> /dev/null)' of the path"
keys Escape
wait_for_no_title '^Properties$' || fail "Escape leaves Properties open"
kill -0 "$kelo_pid" || fail "Kelo ended"
finish
