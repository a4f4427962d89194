#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Canopy needs.
# Runs apt-get as root, through sudo otherwise; does nothing when everything is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang clang-format
  libspdlog-dev libfmt-dev libglm-dev nlohmann-json3-dev libcli11-dev
  libbullet-dev libsdl2-dev libgl-dev libepoxy-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool libgl1-mesa-dri libegl-mesa0
  python3  # the unit test of the level files runs scripts/make_levels.py
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
