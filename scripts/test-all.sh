#!/usr/bin/env bash
# Every test: the warning-free build with unit and end-to-end tests, then short
# fuzzing runs and the sanitizer builds. FUZZ_SECONDS sets the time per fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

echo "== build (warnings are errors)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARA_WERROR=ON >/dev/null
cmake --build build

echo "== unit and end-to-end tests"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== fuzz targets"
scripts/fuzz.sh "${FUZZ_SECONDS:-10}"

echo "== all tests passed"
