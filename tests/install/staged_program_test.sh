#!/usr/bin/env bash
# Runs the staged program on a real X server with a window manager, as someone
# who installed it meets it: its window "Form1" appears with the application's
# own icon, the theme's picture at each size, and the WM_CLASS its menu entry
# names, and closing it with Alt+F4, through the window manager, ends it with
# exit code 0. A program built for another architecture is started through
# the EMULATOR command given after the id.
#
#   staged_program_test.sh STAGE ID [EMULATOR...]
set -euo pipefail

stage=$1 id=$2
emulator=("${@:3}")
here=$(cd "$(dirname "$0")" && pwd)
desktop=$stage/usr/share/applications/$id.desktop
fail() { echo "FAIL: $*" >&2; exit 1; }

# shellcheck source=tests/x_session.sh
source "$here/../x_session.sh"
app=
cleanup() {
    [ -z "$app" ] || kill "$app" 2>/dev/null || true
    x_session_stop
}
trap cleanup EXIT
x_session_start

QT_QPA_PLATFORM=xcb "${emulator[@]}" "$stage/usr/bin/driftdots" &
app=$!

# It shows within a second; on a machine busy with parallel builds it has
# taken over 20 s.
if ! window=$(x_session_wait_window Form1 60 $app); then
    # What there was instead, to tell a program that never started from a
    # window that never showed.
    kill -0 $app 2>/dev/null && echo "the program runs" >&2 || echo "the program has ended" >&2
    echo "windows titled Form1, shown or not: $(xdotool search --name '^Form1$' 2>/dev/null | xargs)" >&2
    fail "no window Form1 within 60 s"
fi
echo "window $window is titled: $(xdotool getwindowname "$window")"

# WM_CLASS(STRING) = "instance", "class": task bars match the class against
# the menu entry's StartupWMClass.
class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = ".*", "\(.*\)"$/\1/p')
wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$class" ] && [ "$class" = "$wanted" ] \
    || fail "WM_CLASS class '$class' is not the menu entry's StartupWMClass '$wanted'"
echo "WM_CLASS class $class matches StartupWMClass"

xprop -id "$window" -notype 32c _NET_WM_ICON |
    python3 "$here/icon_matches_theme.py" "$stage/usr/share/icons/hicolor" "$id"

# The window manager must have it mapped and focused before the key goes in.
for _ in $(seq 100); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ] && break
    xdotool windowactivate "$window" 2>/dev/null || true
    sleep 0.1
done
[ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ] || fail "the window never became active"
xdotool key --clearmodifiers alt+F4

for _ in $(seq 50); do
    kill -0 $app 2>/dev/null || break
    sleep 0.2
done
if kill -0 $app 2>/dev/null; then
    # What it was doing, to tell a close that never came from an exit that hangs.
    echo "windows titled Form1: $(xdotool search --name '^Form1$' 2>/dev/null | xargs)" >&2
    echo "active window: $(xdotool getactivewindow 2>/dev/null)" >&2
    if kill -0 "$x_session_wm" 2>/dev/null; then
        echo "the window manager runs" >&2
    else
        echo "the window manager has ended" >&2
    fi
    if command -v gdb >/dev/null; then
        gdb -batch -p $app -ex 'thread apply all bt 12' 2>&1 | grep -E '^(Thread|#)' >&2 || true
    fi
    fail "the program is still running after Alt+F4"
fi
wait $app
app=
echo "the program exited with code 0"
