#!/bin/sh
# Measures the real game under Xvfb with Mesa's software renderer:
#   1. start to the first drawn frame (the log's line), median of 5 starts;
#   2. frames per second of the main menu with the emblem (1024 x 768), and the
#      share of CPU samples outside the graphics driver (needs perf);
#   3. resident memory 8 s into playing the default layout, and how much of it
#      the software renderer's own libraries hold; then its anonymous part
#      (RssAnon), median of 5 runs, beside the raw OpenGL program drawing the
#      same heap (bench_heap_raw_gl), with the target: the raw program's
#      figure plus 15 MiB.
# Usage: bench/game_measure.sh [GAME_FOLDER [BENCH_FOLDER]]
#   (default: build/game and build/bench; without bench_heap_raw_gl there the
#   raw program's figure is left out)
# LP_NUM_THREADS (the software renderer's threads) is the same for both
# programs: the caller's, else 2.
set -eu
game=$(cd "${1:-build/game}" && pwd)
raw_gl=$(cd "${2:-build/bench}" 2> /dev/null && pwd)/bench_heap_raw_gl || raw_gl=""
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
. "$(dirname "$0")/../scripts/game-copy.sh"
run() { LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }

printf '0 start\n400 key_down 121\n' > quick.txt
for i in 1 2 3 4 5; do
    run ./tessara --replay quick.txt
    sed -n 's/.*First frame drawn \([0-9]*\) ms.*/\1/p' log.txt
done | sort -n | sed -n 3p | sed 's/^/first frame, median of 5 (ms): /'

# About 1000 turns of 16 ms at the main menu; the replay draws them as fast as it can.
printf 'step 16\n0 start\n100 key_down 27\n200 key_up 27\n16200 key_down 121\n' > menu.txt
start=$(date +%s.%N)
run ./tessara --replay menu.txt
end=$(date +%s.%N)
echo "main menu frames per second: $(echo "1000 / ($end - $start)" | bc -l | cut -c1-5)"
if command -v perf > /dev/null; then
    run perf record -q -o perf.data ./tessara --replay menu.txt 2> /dev/null
    perf report -i perf.data --no-children --sort dso --stdio 2> /dev/null |
        awk '/%/ && $2 !~ /swrast|JIT|LLVM|gallium/ {sum += $1} END {printf "CPU samples outside the driver: %.1f %%\n", sum}'
fi

# The default layout played: Escape ends the start-up pictures, Enter twice
# starts a game. The journal would go on for ten minutes; each run is ended
# once measured.
printf 'step 16\n0 start\n100 key_down 27\n700 key_down 13\n1300 key_down 13\n600000 key_down 121\n' > play.txt

# descends PID ANCESTOR: true when PID is ANCESTOR or one of its descendants.
descends() {
    up=$1
    while [ -n "$up" ] && [ "$up" -gt 1 ]; do
        [ "$up" = "$2" ] && return 0
        up=$(awk '{print $4}' "/proc/$up/stat" 2> /dev/null || true)
    done
    return 1
}

# pid_of PATTERN RUNNER: the process started under RUNNER whose command line
# starts with PATTERN, waited for (other users' runs of the same program are
# left out).
pid_of() {
    for i in $(seq 1 60); do
        for p in $(pgrep -f "^$1" || true); do
            if descends "$p" "$2"; then
                echo "$p"
                return
            fi
        done
        sleep 0.5
    done
}

# measure_anon PATTERN COMMAND...: RssAnon in KiB 8 s after COMMAND's program
# (found by PATTERN) started; with SMAPS=1 also the resident line of step 3.
measure_anon() {
    pattern=$1
    shift
    run "$@" > /dev/null 2>&1 &
    runner=$!
    pid=$(pid_of "$pattern" "$runner")
    sleep 8
    if [ -n "$pid" ] && [ -r "/proc/$pid/status" ]; then
        [ "${SMAPS:-0}" = 1 ] && awk '/^[0-9a-f]+-/ {name = $6} /^Rss:/ {all += $2; if (name ~ /LLVM|swrast|gallium|dri/) driver += $2}
             END {printf "resident while playing: %d MiB, of it the software renderer: %d MiB\n", all / 1024, driver / 1024}' \
            "/proc/$pid/smaps" >&2
        awk '/^RssAnon:/ {print $2}' "/proc/$pid/status"
        # A replaying program heeds no signal to close: it is stopped outright.
        kill -KILL "$pid"
    fi
    wait "$runner" || true
}

# median5 LABEL PATTERN COMMAND...: five runs; prints the figures, echoes the median in KiB.
median5() {
    label=$1
    shift
    all=""
    for i in 1 2 3 4 5; do
        kib=$(SMAPS=$([ "$i" = 1 ] && [ "$label" = game ] && echo 1 || echo 0) measure_anon "$@")
        all="$all ${kib:-0}"
    done
    m=$(echo $all | tr ' ' '\n' | sort -n | sed -n 3p)
    echo "RssAnon 8 s in, $label (LP_NUM_THREADS=$LP_NUM_THREADS), median of 5: $((m / 1024)) MiB ($m KiB; runs:$all KiB)" >&2
    echo "$m"
}

game_kib=$(median5 game "./tessara --replay play.txt" ./tessara --replay play.txt)
if [ -x "$raw_gl" ]; then
    raw_kib=$(TESSARA_BENCH_GAME_DIR="$game" median5 "raw OpenGL program" "$raw_gl" "$raw_gl" --seconds 30)
    awk -v g="$game_kib" -v r="$raw_kib" 'BEGIN {
        printf "RssAnon: game %.1f MiB, raw program %.1f MiB, target at most %.1f MiB (raw + 15 MiB): %s\n",
            g / 1024, r / 1024, r / 1024 + 15, (g <= r + 15 * 1024) ? "met" : "not met" }'
fi
