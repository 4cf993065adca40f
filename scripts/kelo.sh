#!/usr/bin/env bash
# Builds Kelo and starts it with the files given.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" >&2
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$top/build" -j "$(nproc)" --target kelo >&2 2>/dev/null || true
if [ ! -x "$top/build/src/app/kelo" ]; then
  echo "kelo: not built yet" >&2
  exit 1
fi
exec "$top/build/src/app/kelo" "$@"
