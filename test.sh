#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
build=${MEADOW_TEST_BUILD:-build/test}
jobs=${MEADOW_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMEADOW_SANITIZE=ON -DMEADOW_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export MEADOW_DATA_DIR="$PWD/data"
# Mesa's GL driver leaks at exit by design; leaks are checked in the tests that
# do not open a GL context (see tests/CMakeLists of the render and ui tests).
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$build/src/app/meadow" --check-data
# The bottle-flip levels: the hand-made ones and a sample of the list can be completed.
"$build/src/app/meadow" --check-levels --levels sample
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300
