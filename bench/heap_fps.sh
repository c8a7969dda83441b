#!/bin/sh
# Frames per second of the program's heap drawing (bench_heap_fps) against the
# raw OpenGL program drawing the same (bench_heap_raw_gl), at 1024 x 768 under
# Mesa's software renderer in a virtual X server, unpaced; every switch on,
# then each off. Prints both figures and the program's share of the raw one
# (target: at least 90 %).
# Usage: bench/heap_fps.sh [BENCH_FOLDER] [SECONDS]   (default build/bench, 5)
# TESSARA_BENCH_GAME_DIR may name the game folder holding the content.
set -eu
bin=${1:-build/bench}
seconds=${2:-5}
export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
run() {
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@" --seconds "$seconds"
}
for switch in "" --no-shadow --no-bumpmap --no-mipmap --no-autorotate; do
    program=$(run "$bin/bench_heap_fps" $switch)
    raw=$(run "$bin/bench_heap_raw_gl" $switch)
    echo "$program"
    echo "$raw"
    p=$(echo "$program" | sed -n 's/.*: \([0-9.]*\) fps.*/\1/p')
    r=$(echo "$raw" | sed -n 's/.*: \([0-9.]*\) fps.*/\1/p')
    awk -v p="$p" -v r="$r" -v s="${switch:-all on}" \
        'BEGIN { printf "ratio %-16s %.1f %% (target at least 90 %%)\n\n", s, 100 * p / r }'
done
