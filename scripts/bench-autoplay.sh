#!/usr/bin/env bash
# The built-in player's hour as the program plays it, start-up and quit
# included: `meadow --headless --autoplay SECONDS --seed 1`, RUNS times, with
# the player's profile when one is given (casual, engaged or idle). Prints the
# median wall time, the game seconds per wall second it gives, and the largest
# peak RSS.
#   scripts/bench-autoplay.sh [RUNS] [SECONDS] [PROFILE]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
seconds=${2:-3600}
profile=()
[[ -n ${3:-} ]] && profile=(--autoplay-profile "$3")
./scripts/deps.sh
build=${MEADOW_BENCH_BUILD:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEADOW_TESTS=OFF -DMEADOW_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target meadow >/dev/null
export MEADOW_DATA_DIR="$PWD/data"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
walls=() peak=0
for _ in $(seq "$runs"); do
  /usr/bin/time -f "%e %M" -o "$out" "$build/src/app/meadow" --headless --autoplay "$seconds" --seed 1 "${profile[@]}" >/dev/null 2>&1
  read -r wall rss < "$out"
  walls+=("$wall")
  (( rss > peak )) && peak=$rss
done
median=$(printf '%s\n' "${walls[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
echo "autoplay of ${seconds} game seconds${3:+ ($3)}: ${median} s wall (median of $runs; runs: ${walls[*]})"
awk -v s="$seconds" -v w="$median" 'BEGIN { printf "game seconds per wall second: %.0f\n", s / w }'
echo "peak RSS: $((peak / 1024)) MB"
