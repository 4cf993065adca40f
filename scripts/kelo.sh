#!/usr/bin/env bash
# Builds Kelo and starts it with the files given. When nothing needs
# rebuilding nothing of the build shows; otherwise the steps that rebuild
# show, and errors always. A failed build ends with the build's status.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" >&2
[ -x "$top/build/src/app/kelo" ] || echo "kelo: building (the first time takes a few minutes)" >&2
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
# The lines make prints for every target even when it is up to date.
up_to_date='^\[ *[0-9]+%\] (Built target|Automatic MOC for target) |^Consolidate compiler generated dependencies of target '
cmake --build "$top/build" -j "$(nproc)" --target kelo 2>&1 | { grep -Ev "$up_to_date" || true; } >&2
exec "$top/build/src/app/kelo" "$@"
