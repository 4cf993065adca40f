#!/usr/bin/env bash
# Builds Kelo and starts it with the files given. The build's progress and
# errors show; a failed build ends with the build's status.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" >&2
[ -x "$top/build/src/app/kelo" ] || echo "kelo: building (the first time takes a few minutes)" >&2
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$top/build" -j "$(nproc)" --target kelo >&2
exec "$top/build/src/app/kelo" "$@"
