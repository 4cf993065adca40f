#!/usr/bin/env bash
# Kelo's settings file is read and written only while it is a regular file: a
# FIFO in its place does not hold up the start, a link to a device stays a
# link to that device, and settings that did not change are not written again.
source "$(dirname "$0")/lib.sh"
start_x
conf="$XDG_CONFIG_HOME/Quorvane/Kelo.conf"
mkdir -p "$(dirname "$conf")"
printf 'shown\n' > "$work/shown.txt"
said_once() {
  [ "$(grep -c "^kelo: the settings are neither read nor saved: $conf: $1\$" "$work/kelo.log")" -eq 1 ] ||
    { cat "$work/kelo.log" >&2; fail "standard error does not say once that the settings are left alone ($1)"; }
}

mkfifo "$conf"
show shown.txt --new-instance
exit_kelo
[ -p "$conf" ] || fail "the FIFO at the settings' path was replaced"
said_once 'It is a pipe (FIFO), not a regular file.'
rm "$conf"

# A node of the scenario's own, never one of /dev: as root only.
if mknod "$work/null" c 1 3 2> /dev/null; then
  ln -s "$work/null" "$conf"
  show shown.txt --new-instance
  exit_kelo
  [ -L "$conf" ] && [ -c "$work/null" ] || fail "the device the settings link to was replaced"
  said_once 'It is a device, not a regular file.'
  rm "$conf"
fi

show shown.txt --new-instance
exit_kelo
[ -f "$conf" ] || fail "the recent-file list was not saved"
grep -qF "$work/shown.txt" "$conf" || fail "the settings do not hold the file opened: $(cat "$conf")"
# Without a window manager the window put back at the screen's top comes
# down by a title bar's height once, so that a title bar would show: that
# start writes its new place. From then on nothing changes.
show shown.txt --new-instance
exit_kelo
written=$(stat -c '%i %y' "$conf")
show shown.txt --new-instance
exit_kelo
[ "$(stat -c '%i %y' "$conf")" = "$written" ] || fail "an unchanged list was written again"
grep -q '^kelo: the settings' "$work/kelo.log" && fail "a regular settings file was refused: $(cat "$work/kelo.log")"
echo ok
