#!/usr/bin/env bash
# ./build.sh play   installs what is missing, builds, and starts the game
# ./build.sh test   installs what is missing, builds, and runs every test
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-play}
scripts/install-deps.sh

case "$mode" in
  play)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build
    exec build/game/tessara "${@:2}"
    ;;
  test)
    exec scripts/test-all.sh "${@:2}"
    ;;
  *)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac
