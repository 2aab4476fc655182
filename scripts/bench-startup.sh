#!/usr/bin/env bash
# Start-up of the whole process to its first frame of the merge world, against
# a bare SDL2 + GL ES 3 program with the same multisampling (the samples the
# game takes at that size: 4x up to 1.5 million pixels, none above), in one run and
# turn by turn (so both see the same machine). Prints the median of each and
# their ratio.
#   scripts/bench-startup.sh [RUNS] [--size WxH]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-11}
size=${2:-720x1280}
./scripts/deps.sh
build=${MEADOW_BENCH_BUILD:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEADOW_TESTS=OFF -DMEADOW_BENCH=ON >/dev/null
cmake --build "$build" -j "${MEADOW_JOBS:-$(nproc)}" --target meadow bare_window >/dev/null
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export MEADOW_DATA_DIR="$PWD/data"
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
# A returning player's save (the first launch goes to the challenge), its music cache made.
"$build/src/app/meadow" --data-dir "$save" --scene Scene-Dev --frames 120 --size "$size" >/dev/null 2>&1
ms() { local a b; a=$(date +%s%N); "$@" >/dev/null 2>&1; b=$(date +%s%N); echo $(( (b - a) / 1000000 )); }
game=() bare=()
for _ in $(seq "$runs"); do
  game+=("$(ms "$build/src/app/meadow" --data-dir "$save" --scene Scene-Dev --frames 1 --size "$size")")
  bare+=("$(ms "$build/bench/bare_window" --size "$size")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
g=$(median "${game[@]}") b=$(median "${bare[@]}")
echo "first frame of the merge world: ${g} ms (median of $runs; runs: ${game[*]})"
echo "bare SDL2 + GL ES 3, same MSAA: ${b} ms (median of $runs; runs: ${bare[*]})"
awk -v g="$g" -v b="$b" 'BEGIN { printf "ratio: %.2fx\n", (b > 0 ? g / b : 0) }'
