#!/usr/bin/env bash
# Frame pacing and start-up of the real program, under a virtual X server with
# Mesa's software renderer and OpenAL Soft's null output:
#  - at the main menu: turns of the main loop per second (counted in a --record
#    journal) and the program's CPU over 10 s, paced and unpaced
#    (TESSARA_NO_PACING=1), then the same with its window unmapped;
#  - from the start to a visible window (the first top-level window mapped,
#    seen by scripts/start-watch.c) and to the first frame (the program's own
#    log line, counted from its main), median of 5 starts.
# Each program runs from a scratch copy of its folder (content linked), with a
# runtime folder of its own, so nothing of the build folder is touched.
# Usage: scripts/measure-pacing.sh [GAME_DIR [OTHER_GAME_DIR]]
#   GAME_DIR        the game folder (default build/game)
#   OTHER_GAME_DIR  another build of the program (an older commit, say),
#                   measured the same way for comparison
# MEASURE_WINDOW="W H" runs the programs in a window of that size instead of
# the shipped one (a small window shows pacing where the software renderer
# cannot draw the full-size menu at the display's rate).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ -z "${TESSARA_MEASURE_INSIDE:-}" ]]; then
    exec env TESSARA_MEASURE_INSIDE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
work=$(mktemp -d /tmp/tessara-measure.XXXXXX)
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
cc -O2 "$here/start-watch.c" -lX11 -o "$work/start-watch"
tick=$(getconf CLK_TCK)
seconds=10

# copy_game SOURCE_DIR NAME: a folder with a copy of the program and links to its content.
copy_game() {
    local dest="$work/$2"
    mkdir -p "$dest"
    cp "$1/tessara" "$dest/"
    for entry in "$1"/*; do
        local name
        name=$(basename "$entry")
        if [[ -d "$entry" ]]; then ln -s "$(cd "$entry" && pwd)" "$dest/$name"; fi
    done
    for file in configs.yml icon.bmp; do [[ -f "$1/$file" ]] && cp "$1/$file" "$dest/"; done
    if [[ -n "${MEASURE_WINDOW:-}" ]]; then
        read -r w h <<<"$MEASURE_WINDOW"
        sed -i "s/<window width=\"[0-9]*\" height=\"[0-9]*\"/<window width=\"$w\" height=\"$h\"/" "$dest/configs.yml"
    fi
    echo "$dest"
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
now_ns() { date +%s%N; }

# window_of PID: the program's visible window, waited for.
window_of() {
    local id=""
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --pid "$1" --name '^Tessara$' 2>/dev/null | head -1) || true
        [[ -n "$id" ]] && break
        sleep 0.2
    done
    echo "$id"
}

# sample LABEL PID JOURNAL: CPU and turns per second over the next $seconds seconds.
sample() {
    local n0 n1 c0 c1 t0 t1
    n0=$(wc -l <"$3")
    c0=$(cpu_ticks "$2")
    t0=$(now_ns)
    sleep "$seconds"
    n1=$(wc -l <"$3")
    c1=$(cpu_ticks "$2")
    t1=$(now_ns)
    # Turns per second by the journal's own clock, over the lines of the span.
    local turns
    turns=$(awk -v a="$n0" -v b="$n1" 'NR > a && NR <= b && $1 ~ /^[0-9]+$/ {
            if (!n++) first = $1; last = $1 }
        END { if (n > 1 && last > first) printf "%.1f", (n - 1) * 1000 / (last - first); else print "-" }' "$3")
    awk -v l="$1" -v c=$((c1 - c0)) -v k="$tick" -v t=$((t1 - t0)) -v r="$turns" \
        'BEGIN { printf "%-34s turns/s %6s   CPU %5.1f %% of a core over %.1f s\n", l, r, 100 * c / k / (t / 1e9), t / 1e9 }'
}

# menu LABEL GAME_DIR [VAR=VALUE]: the main menu, then the window unmapped.
menu() {
    local label=$1 dir=$2
    shift 2
    local journal="$work/$label.journal"
    env "$@" "$dir/tessara" --record "$journal" >/dev/null 2>&1 &
    local pid=$!
    local window
    window=$(window_of "$pid")
    if [[ -z "$window" ]]; then
        echo "$label: no window" >&2
        kill "$pid" 2>/dev/null || true
        return
    fi
    sleep 1
    # Escape ends the start-up pictures; the menu shows once the picture has faded.
    xdotool windowfocus --sync "$window" key Escape 2>/dev/null || xdotool key Escape
    sleep 4
    sample "$label, main menu" "$pid" "$journal"
    xdotool windowunmap --sync "$window"
    sleep 1
    sample "$label, window unmapped" "$pid" "$journal"
    xdotool windowmap --sync "$window"
    sleep 1
    kill -TERM "$pid"
    wait "$pid" || true
}

# starts LABEL GAME_DIR: five starts; the medians of window and first frame.
starts() {
    local label=$1 dir=$2 windows=() frames=()
    for _ in 1 2 3 4 5; do
        local shown frame
        shown=$("$work/start-watch" 2500 "$dir/tessara" | sed -n 's/^window //p')
        frame=$(sed -n 's/^First frame drawn \([0-9]*\) ms after the start\.$/\1/p' "$dir/log.txt" | tail -1)
        windows+=("$shown")
        frames+=("${frame:-none}")
        sleep 1
    done
    local mw mf
    mw=$(printf '%s\n' "${windows[@]}" | sort -n | sed -n 3p)
    mf=$(printf '%s\n' "${frames[@]}" | sort -n | sed -n 3p)
    printf '%-34s window %s ms, first frame %s ms (median of 5; window: %s; frame: %s)\n' \
        "$label, start" "$mw" "$mf" "${windows[*]}" "${frames[*]}"
}

game=$(copy_game "${1:-build/game}" game)
other=""
if [[ -n "${2:-}" ]]; then other=$(copy_game "$2" other); fi

echo "window: $(sed -n 's/.*<window \(width="[0-9]*" height="[0-9]*"\).*/\1/p' "$game/configs.yml")"
echo "display: $(xdpyinfo | sed -n 's/^ *dimensions: *//p'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
menu "paced" "$game"
menu "unpaced (TESSARA_NO_PACING=1)" "$game" TESSARA_NO_PACING=1
if [[ -n "$other" ]]; then menu "other program" "$other"; fi
starts "this program" "$game"
if [[ -n "$other" ]]; then starts "other program" "$other"; fi
grep -h "^Frame pacing" "$game/log.txt" | sort -u
rm -rf "$work"
