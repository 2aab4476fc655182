#!/usr/bin/env bash
# Installs what is missing, builds the release and starts Meadow; arguments go to meadow.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
build=${MEADOW_RUN_BUILD:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEADOW_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target meadow
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  export SDL_VIDEODRIVER=offscreen
fi
exec "$build/src/app/meadow" "$@"
