#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need,
# and the packages named on the command line (a script's own tools).
#   scripts/install-deps.sh [package ...]
set -euo pipefail

packages=(
  build-essential cmake git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins qt6-wayland libgl-dev qt6-translations-l10n
  pkg-config libfontconfig-dev libxcb1-dev
  libsqlite3-dev libsqlitecpp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fonts-lxgw-wenkai
  xvfb xauth openbox x11-utils librsvg2-bin dpkg-dev desktop-file-utils appstream lintian python3-debian
  poppler-utils
  dbus-bin at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng python3-speechd python3-xlib
  pulseaudio
  "$@"
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
