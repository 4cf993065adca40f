#!/usr/bin/env bash
# Another user who listens where a start of Kelo may look for the running one
# gets nothing from it, whether the runtime folder is unset or one that others
# may write: not at the socket's old places, nor in the folder of the start's
# name that the other made first in the temporary folder. The start opens its
# own window and says on standard error why it hands nothing over. Needs root,
# to be two users.
source "$(dirname "$0")/lib.sh"
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root to act as a second user"; exit 77; }
other=65534
user=$(id -u)
start_x
chmod 711 "$work"
# A temporary folder that every user may write, as /tmp is.
shared="$work/shared"
mkdir -m 1777 "$shared"
printf 'the secret file\n' > "$work/secret.txt"

# The other user listens at every name, acknowledges each connection at once
# and writes down all it is sent.
as_other() { setpriv --reuid="$other" --regid="$other" --clear-groups -- "$@"; }
as_other mkdir -m 700 "$shared/kelo-$user" "$shared/runtime-$(id -un)"
listened=("$shared/kelo-$user/kelo.socket" "$shared/kelo-$user.socket" "$shared/kelo.socket")
as_other perl -MIO::Socket::UNIX -MIO::Select -e '
  my @servers = map { IO::Socket::UNIX->new(Local => $_, Listen => 16) or die "$_: $!\n" } @ARGV;
  chmod 0777, @ARGV;
  my $select = IO::Select->new(@servers);
  $| = 1;
  while (my @ready = $select->can_read) {
    for my $handle (@ready) {
      if (grep { $_ == $handle } @servers) {
        my $connection = $handle->accept or next;
        $connection->syswrite("\x06");
        $select->add($connection);
      } elsif (sysread($handle, my $bytes, 65536)) {
        print $bytes;
      } else {
        $select->remove($handle);
        close $handle;
      }
    }
  }' "${listened[@]}" > "$work/received" 2> "$work/listener.log" &
pids+=("$!")
for socket in "${listened[@]}"; do
  wait_until test -S "$socket" || fail "the other user could not listen at $socket: $(cat "$work/listener.log")"
done

export TMPDIR="$shared"
for runtime in "" "$shared"; do
  if [ -n "$runtime" ]; then export XDG_RUNTIME_DIR="$runtime"; else unset XDG_RUNTIME_DIR; fi
  start_kelo "$work/secret.txt"
  wait_for_window_of "$kelo_pid" '^Kelo - \[secret\.txt\]$' ||
    fail "with the runtime folder '$runtime' the start did not open its own window"
  [ -s "$work/received" ] && fail "with the runtime folder '$runtime' the other user got: $(tr '\0' ' ' < "$work/received")"
  grep -qF "$shared/kelo-$user belongs to another user" "$work/kelo.log" ||
    fail "the start does not say why it hands nothing over: $(cat "$work/kelo.log")"
  exit_kelo
done
echo ok
