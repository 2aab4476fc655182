#!/usr/bin/env bash
# The built-in player's hour as the program plays it, start-up and quit
# included: `meadow --headless --autoplay SECONDS --seed 1`, RUNS times, with
# the player's profile when one is given (casual, engaged or idle). Prints the
# median wall time, the game seconds per wall second it gives, the median CPU
# time (user and system: steadier than the wall time on a busy machine), the
# load average, and the largest peak RSS.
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
cmake --build "$build" -j "${MEADOW_JOBS:-$(nproc)}" --target meadow >/dev/null
export MEADOW_DATA_DIR="$PWD/data"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
walls=() cpus=() peak=0
load=$(cut -d' ' -f1 /proc/loadavg)
for _ in $(seq "$runs"); do
  /usr/bin/time -f "%e %U %S %M" -o "$out" "$build/src/app/meadow" --headless --autoplay "$seconds" --seed 1 "${profile[@]}" >/dev/null 2>&1
  read -r wall user sys rss < "$out"
  walls+=("$wall")
  cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')")
  (( rss > peak )) && peak=$rss
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
wall=$(median "${walls[@]}")
cpu=$(median "${cpus[@]}")
echo "autoplay of ${seconds} game seconds${3:+ ($3)}: ${wall} s wall (median of $runs; runs: ${walls[*]})"
awk -v s="$seconds" -v w="$wall" 'BEGIN { printf "game seconds per wall second: %.0f\n", s / w }'
echo "CPU time: ${cpu} s (median; $(awk -v s="$seconds" -v c="$cpu" 'BEGIN { printf "%.0f", s / c }') game seconds per CPU second)"
echo "load average: ${load} before, $(cut -d' ' -f1 /proc/loadavg) after"
echo "peak RSS: $((peak / 1024)) MB"
