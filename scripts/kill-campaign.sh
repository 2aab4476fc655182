#!/usr/bin/env bash
# The kill campaign at full length: the game (sanitizer build) plays on a kept
# save folder and is killed with SIGKILL at seeded random moments; after every
# kill the save must be one moment the game committed, and the next launch must
# start on it cleanly. Prints the figures at the end.
#   scripts/kill-campaign.sh [KILLS (1000)] [SEED (20261225)] [MAX_MS (3600)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${MEADOW_TEST_BUILD:-build/test}
./scripts/deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMEADOW_SANITIZE=ON >/dev/null
cmake --build "$build" -j "${MEADOW_JOBS:-$(nproc)}" --target meadow test_core_save
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MEADOW_DATA_DIR="$PWD/data"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
MEADOW_KILLS=${1:-1000} MEADOW_KILL_SEED=${2:-20261225} MEADOW_KILL_MAX_MS=${3:-3600} \
    "$build/tests/core_save/test_core_save" --gtest_filter='KillCampaignTest.*'
