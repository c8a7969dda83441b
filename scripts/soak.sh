#!/bin/sh
# Plays automatic games on every shipped layout under the real program, with
# OpenAL's null output under Xvfb, for MINUTES in all (60 unless given), and
# records each run's resident memory every minute. It is not part of
# ./build.sh test.
#
#   scripts/soak.sh [MINUTES] [GAME_FOLDER] [REPORT] [RUNS]
#
# GAME_FOLDER defaults to build/game, REPORT to soak-report.txt. RUNS "each"
# (the default) gives every layout one program run of an equal share of the
# time; "one" is a single run for the whole time, which starts on the first
# layout and moves on to the next after every won game. Each run
# replays a journal that, every 30 s of game time, starts the next game
# (Enter on a menu, F5 while playing), leaves a best-results screen (Escape
# twice: in play that opens and closes the in-game menu) and switches on
# automatic play (F6); a won game's end menu moves on to the next layout. The
# report lists every sample (run, minute, resident KiB) and each run's growth
# from its first to its last minute.
set -eu
minutes=${1:-60}
game=$(cd "${2:-build/game}" && pwd)
report=${3:-soak-report.txt}
runs=${4:-each}
case $report in /*) ;; *) report=$(pwd)/$report ;; esac
case $runs in each|one) ;; *) echo "RUNS is each or one, not $runs" >&2; exit 2 ;; esac
. "$(dirname "$0")/game-copy.sh"

layouts=$(ls layouts | sed -n 's/\.qlw$//p')
count=$(echo "$layouts" | wc -l)
share=$(( (minutes * 60 + count - 1) / count ))   # seconds per layout
if [ "$runs" = one ]; then
    layouts=$(echo "$layouts" | head -1)
    share=$((minutes * 60))
fi

# Rounds for far more game time than a run can replay in its share.
{
    echo "step 16"
    echo "0 start"
    echo "100 key_down 27"
    t=1000
    while [ $t -lt 36000000 ]; do
        echo "$t key_down 13"; echo "$((t + 300)) key_down 13"; echo "$((t + 600)) key_down 116"
        echo "$((t + 1000)) key_down 27"; echo "$((t + 1300)) key_down 27"; echo "$((t + 3000)) key_down 117"
        t=$((t + 30000))
    done
} > soak.txt

if [ "$runs" = one ]; then
    echo "# soak: $minutes minutes, one run over $count layouts; run minute resident_KiB" > "$report"
else
    echo "# soak: $minutes minutes, $count layouts, $share s each; run minute resident_KiB" > "$report"
fi
for layout in $layouts; do
    sed -e "s/\(<game [^>]*layout=\)\"[^\"]*\"/\1\"$layout\"/" -e '/<splash/d' configs.yml > config.yml
    LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x1024x24" \
        ./tessara --replay soak.txt > /dev/null 2>&1 &
    runner=$!
    pid=""
    for i in $(seq 1 100); do
        sleep 0.2
        pid=$(pgrep -f "^./tessara --replay soak.txt" | head -1 || true)
        [ -n "$pid" ] && break
    done
    elapsed=0
    first=""
    last=""
    while [ -n "$pid" ] && [ $elapsed -lt $share ] && kill -0 "$pid" 2> /dev/null; do
        step=$(( share - elapsed < 60 ? share - elapsed : 60 ))
        sleep $step
        elapsed=$((elapsed + step))
        rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2> /dev/null || true)
        [ -n "$rss" ] || break
        [ -n "$first" ] || first=$rss
        last=$rss
        echo "$layout $((elapsed / 60)) $rss" >> "$report"
    done
    # A replay reads no window events, so the end is a kill.
    [ -n "$pid" ] && kill -9 "$pid" 2> /dev/null || true
    wait $runner 2> /dev/null || true
    if [ -n "$first" ]; then
        echo "# $layout: $first KiB -> $last KiB (growth $((last - first)) KiB)" >> "$report"
    else
        echo "# $layout: the program did not run (see log.txt)" >> "$report"
    fi
    grep -h "error\|Error" log.txt | head -3 | sed 's/^/# log: /' >> "$report" || true
done
cat "$report"
