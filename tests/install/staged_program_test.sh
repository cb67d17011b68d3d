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

# -noreset: an X server resets whenever its last client leaves, and one
# connecting just then, the window manager or the program, is refused.
if [ -z "${IN_XVFB:-}" ]; then
    IN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24 -noreset" "$0" "$@"
fi

stage=$1 id=$2
emulator=("${@:3}")
here=$(cd "$(dirname "$0")" && pwd)
desktop=$stage/usr/share/applications/$id.desktop
fail() { echo "FAIL: $*" >&2; exit 1; }

# The X server's first key from XTEST, xdotool's way of typing, switches its
# keyboard to the XTEST device and announces a new keyboard map. A window
# manager then drops and grabs again every key it binds, and a key that comes
# meanwhile goes to the window instead: an Alt+F4 typed then was lost, under
# load. Typed before the window manager starts, that first key changes
# nothing it has read.
xdotool key shift
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
# The window manager must be up before the window maps, or it neither frames
# nor focuses it, and Alt+F4 would reach nobody who closes windows.
wm_up=no
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { wm_up=yes; break; }
    sleep 0.05
done
[ $wm_up = yes ] || fail "the window manager did not start"

QT_QPA_PLATFORM=xcb "${emulator[@]}" "$stage/usr/bin/driftdots" &
app=$!

window=$(timeout 20 xdotool search --sync --name '^Form1$' | head -n 1)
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
    kill -0 $wm 2>/dev/null && echo "the window manager runs" >&2 || echo "the window manager has ended" >&2
    if command -v gdb >/dev/null; then
        gdb -batch -p $app -ex 'thread apply all bt 12' 2>&1 | grep -E '^(Thread|#)' >&2 || true
    fi
    kill $app
    fail "the program is still running after Alt+F4"
fi
wait $app
echo "the program exited with code 0"
