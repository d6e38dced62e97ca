#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, only when missing.
# Usage: tools/install_deps.sh [play|test]
set -euo pipefail
mode=${1:-play}
packages=(cmake g++ make pkg-config libsdl1.2-dev libsdl-image1.2-dev libsdl-ttf2.0-dev
          libglu1-mesa-dev libgl-dev libpng-dev fonts-liberation libgl1-mesa-dri)
if [ "$mode" = test ]; then
  packages+=(libgtest-dev googletest xvfb xauth xdotool x11-apps x11-utils imagemagick
             mesa-utils clang libclang-rt-dev python3)
fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
