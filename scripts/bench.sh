#!/usr/bin/env bash
# Builds the release benchmarks and runs them; arguments go to meadow_bench
# (for example --benchmark_filter=BM_Frame).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
build=${MEADOW_BENCH_BUILD:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEADOW_TESTS=OFF -DMEADOW_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target meadow_bench
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export MEADOW_DATA_DIR="$PWD/data"
exec "$build/bench/meadow_bench" "$@"
