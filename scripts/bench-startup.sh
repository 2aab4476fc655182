#!/usr/bin/env bash
# Start-up of the game to its first frame of the merge world, against a bare
# SDL2 + GL ES 3 program with the same multisampling (the samples the game
# takes at that size: 4x up to 1.5 million pixels, none above), in one run and
# turn by turn (so both see the same machine). Each program is given its launch time
# (MEADOW_LAUNCH_NS, taken just before it is started) and prints "first frame:
# N ms" once its first frame is swapped and finished; the whole process (with
# its shutdown and, for the game, the quit save) is timed too. Prints the
# medians of both figures, their ratios and the machine's load.
#   scripts/bench-startup.sh [RUNS] [--size WxH]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=11
size=720x1280
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    *x*) size=$1; shift ;;
    *) runs=$1; shift ;;
  esac
done
./scripts/deps.sh
build=${MEADOW_BENCH_BUILD:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEADOW_TESTS=OFF -DMEADOW_BENCH=ON >/dev/null
cmake --build "$build" -j "${MEADOW_JOBS:-$(nproc)}" --target meadow bare_window >/dev/null
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export MEADOW_DATA_DIR="$PWD/data"
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
game=("$build/src/app/meadow" --data-dir "$save" --scene Scene-Dev --frames 1 --size "$size")
bare=("$build/bench/bare_window" --size "$size")
# A returning player's save (the first launch goes to the challenge), its music
# cache made; one bare start too, so both find the driver's shader cache warm.
"$build/src/app/meadow" --data-dir "$save" --scene Scene-Dev --frames 120 --size "$size" >/dev/null 2>&1
"${bare[@]}" >/dev/null 2>&1

# One start: "<ms to the first frame> <ms of the whole process>".
start() {
  local t0 t1 out
  t0=${EPOCHREALTIME/./}
  out=$(MEADOW_LAUNCH_NS="${t0}000" "$@" 2>/dev/null)
  t1=${EPOCHREALTIME/./}
  local first
  first=$(printf '%s\n' "$out" | sed -n 's/^first frame: \([0-9.]*\) ms$/\1/p' | head -n1)
  [ -n "$first" ] || { echo "bench-startup: no first-frame mark from $1" >&2; exit 1; }
  echo "$first $(( (t1 - t0) / 1000 ))"
}
gameFirst=() gameWhole=() bareFirst=() bareWhole=()
for _ in $(seq "$runs"); do
  r=$(start "${game[@]}")
  read -r f w <<<"$r"
  gameFirst+=("$f") gameWhole+=("$w")
  r=$(start "${bare[@]}")
  read -r f w <<<"$r"
  bareFirst+=("$f") bareWhole+=("$w")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { awk -v g="$1" -v b="$2" 'BEGIN { printf "%.2fx", (b > 0 ? g / b : 0) }'; }
gf=$(median "${gameFirst[@]}") bf=$(median "${bareFirst[@]}")
gw=$(median "${gameWhole[@]}") bw=$(median "${bareWhole[@]}")
echo "size $size, $runs runs each, load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "to the first frame (launch to the end of its swap):"
echo "  merge world:            ${gf} ms (runs: ${gameFirst[*]})"
echo "  bare SDL2 + GL ES 3:    ${bf} ms (runs: ${bareFirst[*]})"
echo "  ratio: $(ratio "$gf" "$bf")"
echo "whole process (start, first frame, shutdown):"
echo "  merge world:            ${gw} ms (runs: ${gameWhole[*]})"
echo "  bare SDL2 + GL ES 3:    ${bw} ms (runs: ${bareWhole[*]})"
echo "  ratio: $(ratio "$gw" "$bw")"
