#!/usr/bin/env bash
# The pace of the merge world as the built-in player plays it: SEEDS runs
# (seeds 1..SEEDS) of `meadow --headless --autoplay SECONDS --seed S` with a
# profile, and per seed the first merge (level 2), level 8, the highest level
# and when, and from level 5 on the ratio of each level's wait to the one
# before it (the wait of level n is t(n) - t(n-1) on the levels= line). A
# ratio outside 1.1-2x is marked with *; the last column is the time spent on
# the highest level when the hour ends, as a share of the wait before it (a
# share above 2 is a wall the player still sits against). The closing lines
# count the ratios outside the band over all seeds and the spread of the log
# ratios.
#   scripts/level-pace.sh [SEEDS] [PROFILE] [SECONDS] [BUILD]
# SEEDS is a count (3: seeds 1, 2, 3) or a list ("4 7 9"); PROFILE engaged,
# casual or idle; BUILD a release build folder (built when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-3}
profile=${2:-engaged}
seconds=${3:-3600}
build=${4:-build/release}
if [[ $seeds =~ ^[0-9]+$ ]]; then seeds=$(seq 1 "$seeds"); fi
if [[ ! -x $build/src/app/meadow ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEADOW_TESTS=OFF >/dev/null
  cmake --build "$build" -j 4 --target meadow >/dev/null
fi
export MEADOW_DATA_DIR=${MEADOW_DATA_DIR:-$PWD/data}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# A few runs at once (the machine is shared).
running=0
for s in $seeds; do
  "$build/src/app/meadow" --headless --autoplay "$seconds" --seed "$s" --autoplay-profile "$profile" \
    >"$out/$s.txt" 2>/dev/null &
  running=$((running + 1))
  if (( running >= 4 )); then wait -n; running=$((running - 1)); fi
done
wait
python3 - "$out" "$seconds" "$profile" $seeds <<'PY'
import math, sys
folder, seconds, profile, seeds = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4:]
def clock(t):
    return "-" if t is None else f"{int(t) // 60}:{int(t) % 60:02d}"
outside = total = low = 0
logs = []
by_level = {}
print(f"{profile}, {seconds:.0f} game seconds")
print("seed  merge  lvl8    highest  ratios from level 5 (* outside 1.1-2x)   end")
for seed in seeds:
    lines = open(f"{folder}/{seed}.txt").read().split("\n")
    level_line = next((l for l in lines if l.startswith("levels=")), None)
    if level_line is None:
        print(f"{seed:>4}  no levels= line (the run failed)")
        continue
    times = [float(x) for x in level_line[len("levels="):].split(",") if x]
    at = {n + 2: t for n, t in enumerate(times)}  # at[level] = the second it was first reached
    highest = max(at) if at else 1
    wait = {n: at[n] - at[n - 1] for n in at if n - 1 in at}
    cells = []
    for n in range(5, highest + 1):
        if n - 1 not in wait or wait[n - 1] <= 0:
            cells.append(f"{n}:-")
            continue
        r = wait[n] / wait[n - 1]
        by_level.setdefault(n, []).append(r)
        bad = not (1.1 <= r <= 2.0)
        outside += bad
        low += r < 1.1
        total += 1
        if r > 0:
            logs.append(math.log(r))
        cells.append(f"{n}:{r:.2f}{'*' if bad else ''}")
    end = "-"
    if highest in wait and wait[highest] > 0:
        share = (seconds - at[highest]) / wait[highest]
        end = f"{share:.1f}{' wall' if share > 2 else ''}"
    print(f"{seed:>4}  {clock(at.get(2)):>5}  {clock(at.get(8)):>5}  {highest:>2} {clock(at.get(highest)):>6}  "
          f"{' '.join(cells)}  {end}")
if total:
    mean = sum(logs) / len(logs) if logs else 0
    spread = math.sqrt(sum((x - mean) ** 2 for x in logs) / len(logs)) if logs else 0
    if len(seeds) > 1:
        cells = []
        for n in sorted(by_level):
            rs = sorted(by_level[n])
            cells.append(f"{n}:{rs[len(rs) // 2]:.2f}/{sum(not (1.1 <= r <= 2.0) for r in rs)}")
        print("by level (median ratio/outside): " + " ".join(cells))
    print(f"outside 1.1-2x: {outside} of {total} ({low} below 1.1); mean ratio {math.exp(mean):.2f}, log-ratio spread {spread:.2f}")
PY
