#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# This is the only place that installs anything. Quiet when all is present.
#
#   setup.sh [--bench-peers]
#
# --bench-peers also installs the programs the manual comparison scripts in bench/ measure the
# game against (SDL's testsprite2, LOVE, and npm for the layout peer); the build and the tests
# never need them.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libmpg123-dev
  libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  fonts-dejavu-core fonts-liberation2
  libpng-dev libfreetype-dev zlib1g-dev libzip-dev libcairo2-dev libstb-dev
  nettle-dev
  nlohmann-json3-dev libpugixml-dev libsqlite3-dev libcurl4-openssl-dev
  libcpp-httplib-dev libfmt-dev libcli11-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  ffmpeg
  python3 python3-cryptography
  desktop-file-utils appstream
)
if [ "${1:-}" = "--bench-peers" ]; then
  PACKAGES+=(libsdl2-tests love)
  # npm comes with some builds of nodejs; Debian's npm package only where it did not.
  command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${#missing[@]} packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
