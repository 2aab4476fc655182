#!/usr/bin/env bash
# Peak memory (the largest resident set, driver included) of the whole program,
# RUNS times each, the median and the largest of the runs printed:
#   - headless, `--headless --frames 600` on a returning player's save;
#   - rendered offscreen at each size (1080x1920 and 720x1280 by default), on a
#     returning player's save and on a field of 15 animals, 200 frames each, and
#     the very first launch (a new save: the challenge, its music made and cached);
#   - the bare SDL2 + GL ES 3 program at the same sizes, with the samples the
#     game takes there (bench/bare_window.cpp).
# A first run makes the save and its music cache, so the figures are those of a
# returning player.
#   scripts/bench-memory.sh [RUNS] [WxH ...]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
shift || true
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1080x1920 720x1280)
./scripts/deps.sh
build=${MEADOW_BENCH_BUILD:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEADOW_TESTS=OFF -DMEADOW_BENCH=ON >/dev/null
cmake --build "$build" -j "${MEADOW_JOBS:-$(nproc)}" --target meadow bare_window >/dev/null
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export MEADOW_DATA_DIR="$PWD/data"
game="$build/src/app/meadow"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
returning="$scratch/returning" field="$scratch/field"
mkdir -p "$returning" "$field"
# The returning player (the first launch goes to the challenge), with the music cache made.
"$game" --data-dir "$returning" --scene Scene-Dev --frames 120 --size "${sizes[0]}" >/dev/null 2>&1
cp -r "$returning/." "$field/"
# The field is the one committed with the balances (the animal file follows it).
python3 - "$field/prefs.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT OR REPLACE INTO prefs(key, type, value) VALUES('AnimalDataLevels', 3, '1,1,2,2,3,3,4,4,5,5,6,6,7,8,9')")
db.commit()
PY

# The median and the largest peak RSS in MB of RUNS runs of a command; NEW in it
# stands for a new data folder each run.
peak() {
  local kb run all=()
  for _ in $(seq "$runs"); do
    rm -rf "$scratch/new"
    mkdir "$scratch/new"
    run=("${@/NEW/$scratch/new}")
    /usr/bin/time -f %M -o "$scratch/rss" "${run[@]}" >/dev/null 2>&1 || true
    kb=$(tail -1 "$scratch/rss")
    all+=("$kb")
  done
  printf '%s\n' "${all[@]}" | sort -n | awk '{ k[NR] = $1 } END {
    m = NR % 2 ? k[(NR + 1) / 2] : (k[NR / 2] + k[NR / 2 + 1]) / 2
    printf "%.1f MB (largest %.1f)", m / 1024, k[NR] / 1024 }'
}

echo "peak RSS, median of $runs runs (load: $(cut -d' ' -f1-3 /proc/loadavg))"
echo "headless --frames 600:               $(peak "$game" --headless --data-dir "$returning" --scene Scene-Dev --frames 600)"
for size in "${sizes[@]}"; do
  w=${size%x*} h=${size#*x}
  samples=$(( w * h <= 1500000 ? 4 : 0 ))
  echo "rendered $size, returning player: $(peak "$game" --data-dir "$returning" --scene Scene-Dev --frames 200 --size "$size")"
  echo "rendered $size, 15 animals:       $(peak "$game" --data-dir "$field" --scene Scene-Dev --frames 200 --size "$size")"
  echo "rendered $size, first launch:     $(peak "$game" --data-dir NEW --frames 200 --size "$size")"
  echo "bare program $size, ${samples}x MSAA:    $(peak "$build/bench/bare_window" --size "$size")"
done
