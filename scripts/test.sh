#!/usr/bin/env bash
# Builds Kelo with AddressSanitizer and UndefinedBehaviorSanitizer, runs every
# test, then a minute of the fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELO_SANITIZE=ON > /dev/null
cmake --build build-test -j "$jobs"
(cd build-test && ctest --output-on-failure -j "$jobs" --timeout 600)
# The display under the fuzzer for a minute.
scripts/fuzz.sh 60
