#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for its share of SECONDS
# (60 by default, shared evenly), or only the TARGETs named (display, ...).
# A target NAME starts from the corpus kept in tests/fuzz/corpus/NAME; what it
# adds goes to build-fuzz/corpus/NAME. A crash or a broken invariant ends the
# run with a failure and leaves the input in build-fuzz/findings/NAME.
# KELO_FUZZ_WORKERS=N runs each target in N processes (libFuzzer's fork mode).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in tests/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
workers="${KELO_FUZZ_WORKERS:-1}"

# The longest input each target is given; 4096 bytes where it says nothing.
declare -A max_len=([display]=8192)

scripts/deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELO_FUZZ=ON -DKELO_SANITIZE=ON -DKELO_BUILD_GUI=ON \
  -DKELO_BUILD_TESTS=OFF -DKELO_BUILD_BENCH=OFF > /dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/%/_fuzzer}" > /dev/null

share=$((seconds / ${#targets[@]}))
[ "$share" -ge 5 ] || share=5
status=0
for name in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$name findings=build-fuzz/findings/$name log=build-fuzz/$name.log
  mkdir -p "$corpus" "$findings"
  options=(-max_total_time="$share" -max_len="${max_len[$name]:-4096}" -timeout=10 -rss_limit_mb=4096
    -print_final_stats=1 -artifact_prefix="$findings/")
  [ "$workers" -le 1 ] || options+=(-fork="$workers")
  echo "fuzz: $name for $share s"
  if ! "build-fuzz/tests/fuzz/${name}_fuzzer" "${options[@]}" "$corpus" "tests/fuzz/corpus/$name" > "$log" 2>&1; then
    grep -v -E '^#[0-9]+\s+(NEW|REDUCE|pulse|RELOAD)' "$log" | tail -n 60
    echo "fuzz: a finding of $name, kept in $findings" >&2
    status=1
    continue
  fi
  grep -E '^stat::|DONE|INITED' "$log" | grep -v -E '^stat::(slowest|peak|new_units)' || true
done
exit "$status"
