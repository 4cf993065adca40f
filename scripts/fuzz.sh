#!/usr/bin/env bash
# Builds the display's fuzz target with clang and runs it for SECONDS (60 by
# default), starting from the corpus kept in tests/fuzz/corpus; what it adds
# goes to build-fuzz/corpus. A crash or a broken invariant ends it with a
# failure and leaves the input in build-fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELO_FUZZ=ON -DKELO_SANITIZE=ON \
  -DKELO_BUILD_GUI=OFF -DKELO_BUILD_TESTS=OFF -DKELO_BUILD_BENCH=OFF > /dev/null
cmake --build build-fuzz -j "$(nproc)" --target display_fuzzer > /dev/null
mkdir -p build-fuzz/corpus build-fuzz/findings
log=build-fuzz/fuzz.log
status=0
build-fuzz/tests/fuzz/display_fuzzer -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix=build-fuzz/findings/ build-fuzz/corpus tests/fuzz/corpus > "$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  grep -v -E '^#[0-9]+\s+(NEW|REDUCE|pulse|RELOAD)' "$log" | tail -n 60
  echo "fuzz: a finding, kept in build-fuzz/findings" >&2
  exit "$status"
fi
grep -E '^stat::|DONE' "$log"
