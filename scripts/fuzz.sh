#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan) and runs
# each for the given number of seconds from its seed corpus (tests/fuzz/corpus/NAME).
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
shift || true

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSARA_FUZZ=ON -DTESSARA_TESTS=OFF -DTESSARA_BENCH=OFF -DTESSARA_NATIVE=OFF \
  -DTESSARA_CONTENT=OFF >/dev/null
cmake --build build-fuzz --target fuzzers

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for source in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("$name")
  done
fi

for name in "${targets[@]}"; do
  corpus=tests/fuzz/corpus/${name#fuzz_}
  work=build-fuzz/corpus/$name
  mkdir -p "$work"
  [[ -d "$corpus" ]] && cp -n "$corpus"/* "$work"/ 2>/dev/null || true
  echo "-- $name (${seconds}s)"
  build-fuzz/fuzz/"$name" -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=5 \
    -print_final_stats=0 "$work" 2>build-fuzz/"$name".log || {
      tail -n 40 build-fuzz/"$name".log >&2
      echo "fuzz target $name failed; log: build-fuzz/$name.log" >&2
      exit 1
    }
done
