#!/usr/bin/env bash
# Installs the Debian packages Kelo needs to build, test and run, when missing.
set -euo pipefail

# The fonts are the ones the program and its tests draw with: Liberation Mono
# for the views' Courier, DejaVu Sans for the tool bar's symbols, WenQuanYi
# Micro Hei (5 MB, Chinese, Japanese and Korean) for wide characters. xxd and
# hexdump (bsdextrautils) are the peers of the Hex dump in bench/run. PCRE2
# runs the regular-expression search; ripgrep is a peer of it in bench/run.
# ICU (a dependency of Qt already) names the characters the data inspector shows.
# A session bus, the accessibility bus (at-spi2-core) and Python's AT-SPI
# binding let a scenario read the status bar as a screen reader does.
packages=(
  cmake g++ make pkg-config
  qt6-base-dev librsvg2-bin libpcre2-dev libicu-dev
  fonts-liberation fonts-dejavu-core fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool xclip poppler-utils libxcb1-dev
  clang libclang-rt-14-dev strace
  appstream desktop-file-utils dpkg-dev groff-base file
  xxd bsdextrautils ripgrep
  dbus-daemon dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
# sudo resets the environment, so the front end goes on its command line
# (env takes the same form when already root).
if [ "$(id -u)" -eq 0 ]; then
  as_root=(env)
else
  as_root=(sudo)
fi
"${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get update -q || true
"${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
