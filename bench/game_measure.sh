#!/bin/sh
# Measures the real game under Xvfb with Mesa's software renderer:
#   1. start to the first drawn frame (the log's line), median of 5 starts;
#   2. frames per second of the main menu with the emblem (1024 x 768), and the
#      share of CPU samples outside the graphics driver (needs perf);
#   3. resident memory while the default layout is played, and how much of it
#      the software renderer's own libraries hold.
# Usage: bench/game_measure.sh [GAME_FOLDER]   (default: build/game)
set -eu
game=$(cd "${1:-build/game}" && pwd)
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

printf 'step 16\n0 start\n100 key_down 27\n700 key_down 13\n1300 key_down 13\n20000 key_down 121\n' > play.txt
run ./tessara --replay play.txt > /dev/null 2>&1 &
pid=""
for i in $(seq 1 60); do
    sleep 0.5
    pid=$(pgrep -f "^./tessara --replay play.txt" | head -1 || true)
    [ -n "$pid" ] && break
done
sleep 8
if [ -n "$pid" ] && [ -r "/proc/$pid/smaps" ]; then
    awk '/^[0-9a-f]+-/ {name = $6} /^Rss:/ {all += $2; if (name ~ /LLVM|swrast|gallium|dri/) driver += $2}
         END {printf "resident while playing: %d MiB, of it the software renderer: %d MiB\n", all / 1024, driver / 1024}' \
        "/proc/$pid/smaps"
fi
wait
