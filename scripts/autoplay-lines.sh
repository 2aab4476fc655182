#!/usr/bin/env bash
# Writes the lines every built-in player prints into OUT_DIR, one file per run:
# the meadow's hour for each profile and seeds 1-3 (with the challenge lines of
# its trips from the log), the jump challenge's hour and the bottle flip's ten
# minutes for seeds 1-3. Two folders written by two builds compare with
# `diff -r`: a change that must not alter the course leaves them identical.
#   scripts/autoplay-lines.sh MEADOW_BINARY OUT_DIR [SECONDS]
set -euo pipefail
bin=$(realpath "$1")
out=$2
seconds=${3:-3600}
cd "$(dirname "$0")/.."
export MEADOW_DATA_DIR=${MEADOW_DATA_DIR:-$PWD/data}
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
run() { # name, then the options
  local name=$1
  shift
  mkdir -p "$scratch/$name"
  "$bin" --headless --data-dir "$scratch/$name" "$@" >"$out/$name.txt" 2>/dev/null || echo "exit=$?" >>"$out/$name.txt"
  # The challenge's lines of the meadow's trips go to the log, after its time stamp.
  grep -ho 'run=[0-9].*' "$scratch/$name"/meadow.log* >"$out/$name.log.txt" 2>/dev/null || true
}
pids=()
for seed in 1 2 3; do
  for profile in engaged casual idle; do
    run "merge-$profile-$seed" --autoplay "$seconds" --seed "$seed" --autoplay-profile "$profile" &
    pids+=($!)
  done
  run "jump-$seed" --scene JumpJump --autoplay "$seconds" --seed "$seed" &
  pids+=($!)
  run "flip-$seed" --scene FlipJump --autoplay 600 --seed "$seed" &
  pids+=($!)
  wait "${pids[@]}"
  pids=()
done
