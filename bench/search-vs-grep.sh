#!/usr/bin/env bash
# Kelo's search step beside grep on one file, in one run: forwards, backwards
# and ignoring case, for a pattern that is not in the file (so every byte is
# read). Prints each time and the ratio to grep's. The file is made once:
# KELO_BENCH_FILE names it (default /tmp/kelo-bench-1g.log, 1 GiB of log lines).
#
#   bench/search-vs-grep.sh BUILD_DIR
set -euo pipefail
build="${1:-build}"
timer="$build/bench/kelo_search_timer"
file="${KELO_BENCH_FILE:-/tmp/kelo-bench-1g.log}"
pattern="kelo-absent-needle"
[ -x "$timer" ] || { echo "build $timer first" >&2; exit 1; }

if [ ! -s "$file" ]; then
  echo "making $file" >&2
  awk 'BEGIN { srand(1); while (n < 1073741823) {
      line = sprintf("2026-12-18 10:51:%02d\tINFO\tworker-%d\trequest %d %s", n % 60, int(rand() * 64), n,
                     substr("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 1, int(rand() * 100)));
      print line; n += length(line) + 1 } }' | head -c 1073741823 > "$file"
fi
cat "$file" > /dev/null # in the page cache for grep, as Kelo's copy is in memory

seconds() { # the best of three runs of a command, in seconds
  local best=""
  for _ in 1 2 3; do
    local t0 t1
    t0=$(date +%s.%N)
    "$@" > /dev/null || true
    t1=$(date +%s.%N)
    best=$(echo "$t0 $t1 ${best:-999999}" | awk '{ d = $2 - $1; print (d < $3 ? d : $3) }')
  done
  echo "$best"
}
kelo() { # the best of three steps, as the timer reports them
  for _ in 1 2 3; do "$timer" "$file" "$pattern" "$@" | cut -d' ' -f1; done | sort -g | head -n 1
}

grep_plain=$(LC_ALL=C seconds grep -c -F "$pattern" "$file")
grep_fold=$(LC_ALL=C seconds grep -c -F -i "$pattern" "$file")
forward=$(kelo)
backward=$(kelo --backward)
fold=$(kelo --ignore-case)
ratio() { echo "$1 $2" | awk '{ printf "%.2f", $1 / $2 }'; }
printf '%-28s %10s s\n' "grep -c -F" "$grep_plain" "grep -c -F -i" "$grep_fold"
printf '%-28s %10s s  %s x grep\n' "kelo forwards" "$forward" "$(ratio "$forward" "$grep_plain")"
printf '%-28s %10s s  %s x grep, %s x forwards\n' "kelo backwards" "$backward" \
  "$(ratio "$backward" "$grep_plain")" "$(ratio "$backward" "$forward")"
printf '%-28s %10s s  %s x grep -i\n' "kelo ignoring case" "$fold" "$(ratio "$fold" "$grep_fold")"
