#!/usr/bin/env bash
# Installs the Debian packages Kelo needs to build, test and run, when missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev fonts-liberation librsvg2-bin
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool xclip poppler-utils libxcb1-dev
  clang libclang-rt-14-dev strace
  appstream desktop-file-utils dpkg-dev groff-base file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q || true
"${as_root[@]}" apt-get install -y -q "${missing[@]}"
