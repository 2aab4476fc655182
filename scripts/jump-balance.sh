#!/usr/bin/env bash
# The jump challenge's balance as the built-in player sees it: SEEDS runs of
# SECONDS game seconds each (stages, then endless), and per stage the share of
# attempts won, with the endless runs' blocks and scores.
#   scripts/jump-balance.sh [SEEDS] [SECONDS] [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-8}
seconds=${2:-4000}
build=${3:-build/rel}
export MEADOW_DATA_DIR=${MEADOW_DATA_DIR:-$PWD/data}
out=$(mktemp)
for s in $(seq 1 "$seeds"); do
  "$build/src/app/meadow" --headless --scene JumpJump --autoplay "$seconds" --seed "$s" 2>/dev/null | grep '^run=' >>"$out" || true
  "$build/src/app/meadow" --headless --scene JumpJump --jump-mode infinite --autoplay "$((seconds / 4))" --seed "$s" 2>/dev/null | grep '^run=' >>"$out" || true
done
python3 - "$out" <<'PY'
import sys, re, collections
att = collections.Counter(); won = collections.Counter(); rev = collections.Counter()
endless = []
for line in open(sys.argv[1]):
    f = dict(kv.split('=') for kv in line.split())
    if f['mode'] == 'infinite':
        endless.append((int(f['blocks']), int(f['score'])))
        continue
    s = int(f['stage']); att[s] += 1; won[s] += f['result'] == 'win'; rev[s] += f['revive'] == '1'
print("stage  attempts  won  win-rate  revives")
for s in sorted(att):
    print(f"{s:5d}  {att[s]:8d}  {won[s]:3d}  {won[s]/att[s]:8.0%}  {rev[s]:7d}")
if endless:
    b = sorted(x[0] for x in endless)
    print(f"endless: {len(endless)} runs, blocks median {b[len(b)//2]}, best {b[-1]}, mean score {sum(x[1] for x in endless)/len(endless):.0f}")
PY
rm -f "$out"
