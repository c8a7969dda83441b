#!/usr/bin/env bash
# The game's live heap while it plays the default layout, by where it was
# allocated: the program runs under heaptrack (Xvfb, Mesa's software
# renderer, OpenAL Soft's null output) through the journal of game_measure.sh,
# is stopped outright SECONDS after its start (heaptrack slows it; 25 s is about
# game_measure.sh's 8 s), and what it still held is summed by the innermost
# function of the program's own sources on each allocation's stack (the
# driver's and libraries' allocations count for the program's call into them).
# Usage: bench/heap_profile.sh [GAME_FOLDER [SECONDS [ROWS]]]   (build/game, 25, 30)
set -euo pipefail
game=$(cd "${1:-build/game}" && pwd)
seconds=${2:-25}
rows=${3:-30}
export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
. "$(dirname "$0")/../scripts/game-copy.sh"
printf 'step 16\n0 start\n100 key_down 27\n700 key_down 13\n1300 key_down 13\n600000 key_down 121\n' > play.txt
xvfb-run -a -s "-screen 0 1280x1024x24" heaptrack -o "$work/heap" ./tessara --replay play.txt > heaptrack.log 2>&1 &
runner=$!
sleep "$seconds"
# The journal's program, started under this run (heaptrack's own processes excluded).
for pid in $(pgrep -f "^./tessara --replay play.txt" || true); do
    up=$pid
    while [[ -n "$up" && "$up" -gt 1 && "$up" != "$runner" ]]; do up=$(awk '{print $4}' "/proc/$up/stat" 2> /dev/null || true); done
    if [[ "$up" == "$runner" ]]; then
        echo "RssAnon at the stop (heaptrack's own share included): $(awk '/^RssAnon:/ {print $2, $3}' "/proc/$pid/status")"
        kill -KILL "$pid"
    fi
done
wait "$runner" || true
heaptrack_print -f "$work"/heap.*zst -p 0 -a 0 -T 0 -l 0 --flamegraph-cost-type leaked -F stacks.txt > /dev/null
python3 - stacks.txt "$rows" << 'PY'
import collections, re, sys
own = re.compile(r'\(([A-Za-z_]+\.(?:cpp|h))\)')
library = ('stl_', 'new_allocator', 'alloc_traits', 'allocator', 'basic_string', 'vector.tcc', 'unique_ptr', 'shared_ptr', 'Image.h')
sums, total = collections.Counter(), 0
for line in open(sys.argv[1]):
    stack, _, size = line.rstrip().rpartition(' ')
    total += int(size)
    frames = stack.split(';')
    key = 'outside the program (start-up of libraries)'
    for frame in reversed(frames):
        m = own.search(frame)
        if m and not m.group(1).startswith(library):
            key = f"{frame.split(' (')[0][:80]} ({m.group(1)})"
            break
    sums[key] += int(size)
print(f'live heap {total / 2**20:.2f} MiB')
for key, size in sums.most_common(int(sys.argv[2])):
    print(f'{size / 2**20:8.2f} MiB  {key}')
PY
