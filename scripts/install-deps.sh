#!/usr/bin/env bash
# Installs every Debian package the project needs, by name, and only what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl1.2-dev libsdl-image1.2-dev
  libx11-dev libxext-dev
  libcairo2-dev libpng-dev zlib1g-dev libjpeg-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  libopenmpt-dev
  libenet-dev nettle-dev iproute2
  libminiupnpc-dev libnatpmp-dev miniupnpd-nftables miniupnpd nftables coturn
  xmp sox
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-apps imagemagick
  dpkg-dev fakeroot file lintian desktop-file-utils appstream man-db
  stress-ng jq
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
