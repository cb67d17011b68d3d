#!/usr/bin/env bash
# Measures the real program on a real X server with a window manager, beside
# the plain Qt form of the same controls (driftdots-plain-form):
#   - launch to a window drawn whole, and to its focus shown, the two
#     interleaved (LAUNCHES rounds, 60), and their ratios;
#   - the program's CPU over SECONDS_PER_PHASE (10) s stopped, and running at
#     250 ms (the default), with the dots it started with;
#   - its CPU running at 50 ms against the plain form animating three dots at
#     50 ms, the same visible work, by turns (CPU_ROUNDS rounds, 3), and the
#     ratio.
# CPU time comes from the scheduler's per-thread counters. With a RUNNER
# (Wine's loader), each program is started through it, and the wine server's
# CPU, which every Windows program's messages and timers go through, is
# counted with each program's. The controls it clicks are found from the
# layout the build wrote beside PROGRAM (window-layout.txt).
#
#   measure_desktop.sh PROGRAM PLAIN_FORM [RUNNER]
set -euo pipefail

program=${1:?usage: measure_desktop.sh PROGRAM PLAIN_FORM [RUNNER]}
plain=${2:?usage: measure_desktop.sh PROGRAM PLAIN_FORM [RUNNER]}
runner=${3:-}
seconds=${SECONDS_PER_PHASE:-10}
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${X_SESSION:-}" ]; then
    exec "$here/../tests/x_session.sh" --dpi 96 -- "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb
# shellcheck source=tests/x_session.sh
source "$here/../tests/x_session.sh"
# shellcheck source=tests/window_layout.sh
source "$here/../tests/window_layout.sh"
layout_load "$(dirname "$program")/window-layout.txt"
app=
trap 'kill $app 2>/dev/null || true' EXIT

/usr/bin/python3 "$here/measure_launch.py" "${LAUNCHES:-60}" \
    "driftdots=${runner:+$runner }$program" "plain=${runner:+$runner }$plain"

cpu_ns() {  # CPU time of every thread of the processes given, in nanoseconds
    local total=0 run
    for pid in "$@"; do
        for stat in /proc/"$pid"/task/*/schedstat; do
            read -r run _ <"$stat" 2>/dev/null && total=$((total + run))
        done
    done
    echo $total
}

counted() {  # the processes whose CPU is counted: the program, and its prefix's Wine server
    echo "$app"
    [ -n "$runner" ] || return 0
    # The server works in a folder named after the prefix's device and inode.
    local device inode key pid
    read -r device inode < <(stat -c '%d %i' "${WINEPREFIX:?a Wine runner needs WINEPREFIX}")
    key=$(printf 'server-%x-%x' "$device" "$inode")
    for pid in $(pgrep -u "$(id -u)" '^wineserver'); do
        [[ $(readlink "/proc/$pid/cwd") == */$key ]] && echo "$pid"
    done
    return 0
}

measure() {  # the CPU share over $seconds, as a percentage
    local before after
    read -r -a pids <<<"$(counted | xargs)"
    before=$(cpu_ns "${pids[@]}")
    sleep "$seconds"
    after=$(cpu_ns "${pids[@]}")
    awk -v ns=$((after - before)) -v s="$seconds" 'BEGIN { printf "%.3f\n", ns / (s * 1e7) }'
}

start() {  # start COMMAND...: runs it, waits for its window, sets app and window
    "$@" >/dev/null 2>&1 &
    app=$!
    window=$(x_session_wait_window Form1 60 "$app") || { echo "$1: no window Form1" >&2; exit 1; }
    sleep 1
}

stop() {
    kill "$app"
    wait "$app" 2>/dev/null || true
    while xdotool search --onlyvisible --name '^Form1$' >/dev/null 2>&1; do sleep 0.05; done
}

click() {  # click X Y: in the window's own pixels
    xdotool mousemove --window "$window" "$1" "$2" click 1
}

read -r start_stop_x start_stop_y < <(layout_centre cmdStartStop)
# Fusion, the slider's style, draws its arrow buttons no wider than the bar
# is high (14 px in a 17 px bar), so the bar's height past its left edge,
# and a few pixels more, is in the track, left of the handle, which sits
# further right at 250 ms.
read -r slider_left slider_top _ slider_height < <(layout_box HScroll1)
track_x=$((slider_left + slider_height + 7))
track_y=$((slider_top + slider_height / 2))

at_50_ms() {  # starts the program and sets it running at 50 ms
    start ${runner:+$runner} "$program"
    click "$start_stop_x" "$start_stop_y"
    sleep 0.5
    # A click in the slider's track gives it the focus and a page towards
    # 50 ms; Home takes it the rest of the way.
    click "$track_x" "$track_y"
    xdotool key Home
    sleep 1
}

start ${runner:+$runner} "$program"
echo "CPU stopped over ${seconds} s: $(measure) %"
click "$start_stop_x" "$start_stop_y"
sleep 1
echo "CPU running at 250 ms over ${seconds} s: $(measure) %"
stop

# At 50 ms, the program and the plain form by turns, each anew, so that
# whatever else the machine does falls on both.
ratios=()
for round in $(seq "${CPU_ROUNDS:-3}"); do
    at_50_ms
    running=$(measure)
    stop
    start ${runner:+$runner} "$plain" --animate 50
    bare=$(measure)
    stop
    echo "CPU at 50 ms over ${seconds} s, round $round: driftdots $running %, plain form $bare %"
    ratios+=("$(awk -v a="$running" -v b="$bare" 'BEGIN { print a / b }')")
done
printf '%s\n' "${ratios[@]}" | sort -g |
    awk '{ r[NR] = $1 } END { printf "CPU ratio at 50 ms, driftdots / plain: %.2f (median of %d rounds; %.2f-%.2f)\n", r[int((NR + 1) / 2)], NR, r[1], r[NR] }'
