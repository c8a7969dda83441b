#!/bin/sh
# Frames per second of the program's heap drawing (bench_heap_fps) against the
# raw OpenGL program drawing the same (bench_heap_raw_gl), at 1024 x 768 under
# Mesa's software renderer in a virtual X server, unpaced; every switch on,
# then each off. No hint is shown in either, so neither draws the hint's glow.
# The two programs take turns, case by case, for ROUNDS rounds, so a change in
# the machine's load falls on both; then per case the median of each and the
# program's share of the raw one (target: at least 95 %).
# Usage: bench/heap_fps.sh [BENCH_FOLDER] [SECONDS] [ROUNDS]   (default build/bench, 5, 5)
# TESSARA_BENCH_GAME_DIR may name the game folder holding the content.
set -eu
bin=${1:-build/bench}
seconds=${2:-5}
rounds=${3:-5}
export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
results=$(mktemp)
trap 'rm -f "$results"' EXIT
run() {
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@" --seconds "$seconds" | sed -n 's/.*: \([0-9.]*\) fps.*/\1/p'
}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
round=1
while [ "$round" -le "$rounds" ]; do
    for switch in all-on --no-shadow --no-bumpmap --no-mipmap --no-autorotate; do
        flag=$switch
        [ "$switch" = all-on ] && flag=
        # shellcheck disable=SC2086 # the empty switch is no argument
        echo "$switch program $(run "$bin/bench_heap_fps" $flag)" >> "$results"
        # shellcheck disable=SC2086
        echo "$switch raw $(run "$bin/bench_heap_raw_gl" $flag)" >> "$results"
    done
    round=$((round + 1))
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "median of $rounds rounds of $seconds s, frames per second"
printf '%-16s %9s %9s %7s\n' case program raw ratio
for switch in all-on --no-shadow --no-bumpmap --no-mipmap --no-autorotate; do
    median() {
        awk -v s="$switch" -v who="$1" '$1 == s && $2 == who {print $3}' "$results" | sort -n |
            awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
    }
    p=$(median program)
    r=$(median raw)
    awk -v s="$switch" -v p="$p" -v r="$r" \
        'BEGIN { printf "%-16s %9.1f %9.1f %6.1f %% (target at least 95 %%)\n", s, p, r, 100 * p / r }'
done
