#!/bin/sh
# The deep solver's reach on every shipped layout: bench_solver_reach solves the
# first N deals of each layout and every position along automatic play from
# them, checks every answer (lines replayed, "lost" at 40 tiles or fewer
# confirmed by a full search) and prints one plain table. It builds nothing:
# build the program first (cmake --build build --target bench_solver_reach).
# Targets: start positions known >= 99.5 %; positions of 40 tiles or fewer known
# >= 99.5 %; the first winnable deal of a new game found in <= 50 ms (99th
# percentile); no wrong answer.
# Usage: bench/solver_reach.sh [BUILD_FOLDER] [--games N] [--winnable M] [--faces S] [--layout NAME]
#        (default build, 1000 games; a large lost position can take the solver
#        about a second, so the full run takes hours: try --games 200 first)
# TESSARA_BENCH_GAME_DIR may name the game folder holding the layouts.
set -eu
build=build
case "${1:-}" in
    ""|--*) ;;
    *) build=$1; shift ;;
esac
program="$build/bench/bench_solver_reach"
if [ ! -x "$program" ]; then
    echo "solver_reach.sh: $program is not built (cmake --build $build --target bench_solver_reach)" >&2
    exit 2
fi
echo "targets: start positions known >= 99.5 %, known at <= 40 tiles >= 99.5 %, first winnable deal p99 <= 50 ms, no wrong answer"
exec "$program" "$@"
