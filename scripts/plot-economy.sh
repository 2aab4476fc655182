#!/usr/bin/env bash
# Draws economy curves written by `meadow --autoplay SECONDS --curve FILE.csv`:
# coins and profit per second on a log scale, and the highest animal level,
# against game time, one line per file (several seeds or profiles overlaid).
#
#   scripts/plot-economy.sh [-o OUT.png] [--title TEXT] FILE.csv [FILE.csv ...]
#
# Needs python3 with matplotlib (Debian's python3-matplotlib, in scripts/deps.sh).
set -euo pipefail
out=economy.png
title="Meadow economy"
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    -o) out="$2"; shift 2 ;;
    --title) title="$2"; shift 2 ;;
    -h|--help) sed -n 2,9p "$0"; exit 0 ;;
    *) files+=("$1"); shift ;;
  esac
done
if [ ${#files[@]} -eq 0 ]; then
  echo "plot-economy: give at least one CSV file (see --help)" >&2
  exit 2
fi
# Debian's matplotlib belongs to the system's python3, which another python3 on
# the PATH (a per-user install) may hide.
py=python3
for candidate in /usr/bin/python3 python3; do
  if command -v "$candidate" >/dev/null && "$candidate" -c 'import matplotlib' 2>/dev/null; then py=$candidate; break; fi
done
MPLBACKEND=Agg exec "$py" - "$out" "$title" "${files[@]}" <<'PY'
import csv, os, sys
import matplotlib
import matplotlib.pyplot as plt
from matplotlib.ticker import MaxNLocator

out, title, files = sys.argv[1], sys.argv[2], sys.argv[3:]
fig, (ax_money, ax_level) = plt.subplots(2, 1, figsize=(9, 8), sharex=True)
for path in files:
    try:
        with open(path, newline="") as f:
            rows = list(csv.DictReader(f))
    except OSError as e:
        sys.exit(f"plot-economy: {path}: {e.strerror}")
    if not rows or "t" not in rows[0]:
        sys.exit(f"plot-economy: {path}: not a curve file (no header with t)")
    name = os.path.splitext(os.path.basename(path))[0]
    minutes = [float(r["t"]) / 60 for r in rows]
    coins = [max(float(r["coins"]), 1e-3) for r in rows]
    profit = [max(float(r["profit_per_s"]), 1e-3) for r in rows]
    highest = [int(r["highest"]) for r in rows]
    line, = ax_money.plot(minutes, coins, label=f"{name}: coins")
    ax_money.plot(minutes, profit, linestyle="--", color=line.get_color(), label=f"{name}: profit/s")
    ax_level.step(minutes, highest, where="post", color=line.get_color(), label=name)
ax_money.set_yscale("log")
ax_money.set_ylabel("coins, profit per second")
ax_money.grid(True, which="major", alpha=0.3)
ax_money.legend(fontsize="small")
ax_level.set_ylabel("highest animal level")
ax_level.yaxis.set_major_locator(MaxNLocator(integer=True))
ax_level.set_xlabel("game minutes")
ax_level.grid(True, alpha=0.3)
ax_level.legend(fontsize="small")
fig.suptitle(title)
fig.tight_layout()
fig.savefig(out, dpi=90)
print(f"plot-economy: wrote {out}")
PY
