#!/usr/bin/env bash
# Installs the Debian packages Meadow needs to build, test and run.
# Skips the package manager entirely when everything is already present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-ttf-dev
  libgles-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
  libstb-dev libpng-dev libfreetype-dev libharfbuzz-dev libfribidi-dev
  fonts-dejavu-core fonts-droid-fallback fonts-wqy-microhei fonts-comfortaa fonts-noto-cjk
  libbullet-dev libpugixml-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth
  python3-matplotlib openssl libssl-dev
  clang-format dpkg-dev time
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "deps: installing ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
