#!/usr/bin/env bash
# The seeded fuzz run of the save files (preference values, the database file,
# the animal file, settings.json) and of the content tables, under the
# sanitizers, with any number of inputs. Prints the figures at the end.
#   scripts/fuzz-saves.sh [INPUTS (20000)] [SEED (1225)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${MEADOW_TEST_BUILD:-build/test}
./scripts/deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMEADOW_SANITIZE=ON >/dev/null
cmake --build "$build" -j "${MEADOW_JOBS:-$(nproc)}" --target test_core_save
export MEADOW_DATA_DIR="$PWD/data" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
MEADOW_FUZZ_INPUTS=${1:-20000} MEADOW_FUZZ_SEED=${2:-1225} \
    "$build/tests/core_save/test_core_save" --gtest_filter='SaveFuzzTest.*'
