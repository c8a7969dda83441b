#!/usr/bin/env bash
# CPU the main menu costs: the real game in its shipped 1024 x 768 window,
# paced (60 turns a second on a display of unknown rate), under a virtual X
# server with Mesa's software renderer and OpenAL Soft's null output. CPU
# seconds per wall second of all the program's threads (100 % is one core)
# over SECONDS of the main menu, counted from /proc/PID/stat; the median of
# three runs, with the turns a second of each (from a --record journal) and
# the CPU milliseconds a turn (on a busy machine the loop may fall short of 60
# turns a second, and the CPU figure with it).
# Usage: bench/menu_cpu.sh [GAME_FOLDER [SECONDS]]   (default build/game, 10)
# LP_NUM_THREADS is passed on to the renderer when set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [[ -z "${TESSARA_MENU_CPU_INSIDE:-}" ]]; then
    exec env TESSARA_MENU_CPU_INSIDE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
game=$(cd "${1:-build/game}" && pwd)
seconds=${2:-10}
export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
. "$here/../scripts/game-copy.sh"
mkdir -m 700 runtime
export XDG_RUNTIME_DIR="$work/runtime"
tick=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# one_run N: prints "CPU% TURNS MS" for one run of the main menu.
one_run() {
    local journal="$work/menu$1.journal"
    ./tessara --record "$journal" > /dev/null 2>&1 &
    local pid=$! window=""
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --pid "$pid" --name '^Tessara$' 2> /dev/null | head -1) || true
        [[ -n "$window" ]] && break
        sleep 0.2
    done
    if [[ -z "$window" ]]; then
        echo "run $1: no window; the log ends:" >&2
        tail -5 log.txt >&2
        kill "$pid" 2> /dev/null || true
        wait "$pid" || true
        return 1
    fi
    sleep 1
    # Escape ends the start-up pictures; the menu shows once the picture has faded.
    xdotool windowfocus --sync "$window" key Escape 2> /dev/null || xdotool key Escape
    sleep 4
    local n0 n1 c0 c1 t0 t1
    n0=$(wc -l < "$journal")
    c0=$(cpu_ticks "$pid")
    t0=$(date +%s%N)
    sleep "$seconds"
    n1=$(wc -l < "$journal")
    c1=$(cpu_ticks "$pid")
    t1=$(date +%s%N)
    kill -TERM "$pid"
    wait "$pid" || true
    awk -v a="$n0" -v b="$n1" -v c=$((c1 - c0)) -v k="$tick" -v t=$((t1 - t0)) '
        NR > a && NR <= b && $1 ~ /^[0-9]+$/ { if (!n++) first = $1; last = $1 }
        END { cpu = 100 * c / k / (t / 1e9); turns = (n > 1 && last > first) ? (n - 1) * 1000 / (last - first) : 0
              printf "%.1f %.1f %.2f\n", cpu, turns, (turns > 0 ? 10 * cpu / turns : 0) }' \
        "$journal"
}

results=()
for i in 1 2 3; do
    # A start that shows no window (a busy display server) is tried once more.
    r=$(one_run "$i") || r=$(one_run "$i")
    read -r cpu turns ms <<< "$r"
    echo "run $i: CPU $cpu % of a core, $turns turns a second, $ms ms of CPU a turn"
    results+=("$r")
done
grep -h "^Frame pacing" log.txt | sort -u
printf '%s\n' "${results[@]}" | sort -n | sed -n 2p |
    awk -v s="$seconds" '{ printf "main menu CPU, median of 3 over %s s: %.1f %% of a core (%.1f turns a second, %.2f ms a turn; target at most 100 %%)\n", s, $1, $2, $3 }'
