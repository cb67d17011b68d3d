#!/usr/bin/env bash
# Runs the real program on a real X server with a window manager, waits for
# its window "Form1", closes it with Alt+F4 as a user would, and expects the
# program to end with exit code 0.
set -euo pipefail

if [ -z "${IN_XVFB:-}" ]; then
    IN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi

program=$1
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT

QT_QPA_PLATFORM=xcb "$program" &
app=$!

window=$(timeout 20 xdotool search --sync --name '^Form1$' | head -n 1)
echo "window $window is titled: $(xdotool getwindowname "$window")"

# The window manager must have it mapped and focused before the key goes in.
timeout 10 xdotool windowactivate --sync "$window" || true
sleep 0.5
xdotool key --clearmodifiers alt+F4

for _ in $(seq 50); do
    kill -0 $app 2>/dev/null || break
    sleep 0.2
done
if kill -0 $app 2>/dev/null; then
    echo "the program is still running after Alt+F4" >&2
    kill $app
    exit 1
fi
wait $app
echo "the program exited with code 0"
