#!/usr/bin/env bash
# Measures the real program on a real X server: the time from launch to a
# visible window, and the CPU it uses over 10 s stopped and 10 s running at the
# default interval. CPU time comes from the scheduler's per-thread counters.
set -euo pipefail

program=${1:?usage: measure_desktop.sh path/to/driftdots}
seconds=${SECONDS_PER_PHASE:-10}

# -noreset: an X server resets whenever its last client leaves, and one
# connecting just then, the window manager or the program, is refused.
if [ -z "${IN_XVFB:-}" ]; then
    IN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24 -noreset" "$0" "$@"
fi

cpu_ns() {  # CPU time of every thread of process $1, in nanoseconds
    local total=0 run
    for stat in /proc/"$1"/task/*/schedstat; do
        read -r run _ <"$stat" && total=$((total + run))
    done
    echo $total
}

now_ns() { date +%s%N; }

start=$(now_ns)
QT_QPA_PLATFORM=xcb "$program" &
app=$!
trap 'kill $app 2>/dev/null || true' EXIT
until window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1) &&
    [ -n "$window" ]; do
    :
done
shown=$(now_ns)
echo "time to window: $(((shown - start) / 1000000)) ms"

sleep 1
measure() {  # prints the CPU share over $seconds as a percentage
    local before after
    before=$(cpu_ns $app)
    sleep "$seconds"
    after=$(cpu_ns $app)
    awk -v ns=$((after - before)) -v s="$seconds" 'BEGIN { printf "%.3f %%\n", ns / (s * 1e7) }'
}
echo "CPU stopped over ${seconds} s: $(measure)"

xdotool mousemove --window "$window" 272 12 click 1
sleep 1
echo "CPU running at 250 ms over ${seconds} s: $(measure)"
