#!/usr/bin/env bash
# Every test: the format check, the layers of the includes, the warning-free
# build with unit and end-to-end tests, the headless build (no SDL, GL or AL)
# with its unit tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# the sound streams and the solver's worker under ThreadSanitizer, then short fuzzing runs. FUZZ_SECONDS sets the time per fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

echo "== format"
scripts/format.sh --check

echo "== layers (no include runs from a lower library to a higher one)"
scripts/check-layers.sh

echo "== build (warnings are errors)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARA_WERROR=ON >/dev/null
cmake --build build

echo "== unit and end-to-end tests"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== headless build, unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-headless -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARA_WERROR=ON \
  -DTESSARA_SANITIZE=address,undefined -DTESSARA_NATIVE=OFF -DTESSARA_CONTENT=OFF -DTESSARA_BENCH=OFF >/dev/null
cmake --build build-headless
# The headless build makes no content; its game and editor tests (automatic
# games on every shipped layout among them, under LeakSanitizer) read the main build's.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1" \
  TESSARA_TEST_GAME_DIR="$PWD/build/game" ctest --test-dir build-headless --output-on-failure -j"$jobs"

echo "== sound streams, music player and the solver's worker under ThreadSanitizer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARA_SANITIZE=thread \
  -DTESSARA_NATIVE=OFF -DTESSARA_CONTENT=OFF -DTESSARA_BENCH=OFF >/dev/null
cmake --build build-tsan --target test_sound test_board
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build-tsan/tests/test_sound --gtest_brief=1
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" TESSARA_TEST_GAME_DIR="$PWD/build/game" \
  build-tsan/tests/test_board --gtest_brief=1 --gtest_filter='DeepAnalysis*:*DeepAnalysis*'

echo "== fuzz targets"
scripts/fuzz.sh "${FUZZ_SECONDS:-10}"

echo "== all tests passed"
