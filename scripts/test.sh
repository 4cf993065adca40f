#!/usr/bin/env bash
# Builds Kelo twice and runs every test on both builds: the one scripts/kelo.sh
# starts (build: RelWithDebInfo, no sanitizer) and one with AddressSanitizer
# and UndefinedBehaviorSanitizer (build-test); then a minute shared by
# the fuzz targets. Each step runs even when one before it failed; the end names the
# steps that failed and the status is 1 if any did.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh || exit
jobs=$(nproc)
failed=()

# Runs one step, reporting its time, and notes its name when it fails.
step() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  "$@" || failed+=("$name")
  echo "== $name: $((SECONDS - start)) s"
}

build_and_test() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > /dev/null &&
    cmake --build "$dir" -j "$jobs" &&
    (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600)
}

# On a build that is up to date, scripts/kelo.sh starts the program with
# nothing of the build on the terminal.
kelo_sh_is_quiet() {
  local noise
  noise=$(scripts/kelo.sh --help 2>&1 > /dev/null) || { echo "$noise"; return 1; }
  [ -z "$noise" ] || { printf 'scripts/kelo.sh printed with nothing to rebuild:\n%s\n' "$noise"; return 1; }
}

step "sanitizer build and tests (build-test)" build_and_test build-test -DKELO_SANITIZE=ON
step "kelo.sh's build and tests (build)" build_and_test build -DKELO_SANITIZE=OFF
step "kelo.sh with nothing to rebuild" kelo_sh_is_quiet
step "a minute of the fuzz targets" scripts/fuzz.sh 60

if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "all passed"
