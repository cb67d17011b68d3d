#!/usr/bin/env bash
# A private X desktop for the tests and tools that drive a real window: a
# virtual X server of its own, a window manager that is up before any window
# maps (or the window gets no frame, no focus and no Alt+F4), and a wait for
# a window by its title. Two ways to use it:
#
#   tests/x_session.sh [--screen WxHxD] [--dpi N] [--no-wm] -- COMMAND [ARGUMENT...]
#       runs COMMAND in a new desktop, with DISPLAY set and X_SESSION=1
#       (so a script can re-run itself inside one: [ -n "$X_SESSION" ] ||
#       exec tests/x_session.sh -- "$0" "$@"), and ends the desktop after
#       it; exits with COMMAND's exit status.
#
#   source tests/x_session.sh, then
#       x_session_start [--screen WxHxD] [--dpi N] [--no-wm]
#           starts a desktop and exports DISPLAY; x_session_stop ends it
#           (call it from the script's own exit trap);
#       x_session_wait_window TITLE [SECONDS [PID]]
#           prints the id of a visible window titled exactly TITLE, once one
#           is mapped; fails after SECONDS (20) or as soon as process PID ends.
#
# The screen defaults to 800x600x24. The server picks a free display itself
# (-displayfd), so parallel desktops cannot collide, and does not reset when
# its last client leaves (-noreset): a client connecting just then, the
# window manager or the program, would be refused.

x_session_start() {
    local screen=800x600x24 wm=yes
    local extra=()
    while [ $# -gt 0 ]; do
        case $1 in
            --screen) screen=$2; shift 2 ;;
            --dpi) extra+=(-dpi "$2"); shift 2 ;;
            --no-wm) wm=no; shift ;;
            *) echo "x_session_start: unknown option $1" >&2; return 2 ;;
        esac
    done
    local tool tools=(Xvfb xprop)
    [ "$wm" = no ] || tools+=(openbox)
    for tool in "${tools[@]}"; do
        command -v "$tool" >/dev/null ||
            { echo "x_session: $tool is missing (scripts/install-deps test)" >&2; return 1; }
    done
    x_session_dir=$(mktemp -d "${TMPDIR:-/tmp}/driftdots-x.XXXXXX")
    Xvfb -displayfd 3 -screen 0 "$screen" "${extra[@]}" -nolisten tcp -noreset \
        3>"$x_session_dir/display" >"$x_session_dir/xvfb.log" 2>&1 &
    x_session_xvfb=$!
    x_session_wm=
    local tries
    for ((tries = 0; tries < 500; tries++)); do
        grep -q '^[0-9][0-9]*$' "$x_session_dir/display" 2>/dev/null && break
        kill -0 "$x_session_xvfb" 2>/dev/null ||
            { echo "x_session: Xvfb failed: $(cat "$x_session_dir/xvfb.log")" >&2; return 1; }
        sleep 0.02
    done
    grep -q '^[0-9][0-9]*$' "$x_session_dir/display" ||
        { echo "x_session: Xvfb gave no display in 10 s" >&2; return 1; }
    DISPLAY=:$(cat "$x_session_dir/display")
    export DISPLAY
    [ "$wm" = yes ] || return 0

    # The X server's first key from XTEST, xdotool's way of typing, switches
    # its keyboard to the XTEST device and announces a new keyboard map. A
    # window manager then drops and grabs again every key it binds, and a key
    # that comes meanwhile goes to the window instead: an Alt+F4 typed then
    # was lost, under load. Typed before the window manager starts, that
    # first key changes nothing it has read.
    if command -v xdotool >/dev/null; then xdotool key shift; fi
    openbox >"$x_session_dir/openbox.log" 2>&1 &
    x_session_wm=$!
    for ((tries = 0; tries < 500; tries++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$x_session_wm" 2>/dev/null ||
            { echo "x_session: openbox failed: $(cat "$x_session_dir/openbox.log")" >&2; return 1; }
        sleep 0.02
    done
    echo "x_session: the window manager did not start in 10 s" >&2
    return 1
}

x_session_stop() {
    local pid
    for pid in ${x_session_wm:-} ${x_session_xvfb:-}; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    x_session_wm= x_session_xvfb=
    [ -z "${x_session_dir:-}" ] || rm -rf "$x_session_dir"
    x_session_dir=
}

x_session_wait_window() {
    local title=$1 seconds=${2:-20} pid=${3:-} id
    local deadline=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$deadline" ]; do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1) || true
        [ -z "$id" ] || { echo "$id"; return 0; }
        [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# Run as a command: the desktop around COMMAND.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    options=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    [ "${1:-}" = -- ] && [ $# -gt 1 ] ||
        { echo "usage: $0 [--screen WxHxD] [--dpi N] [--no-wm] -- COMMAND [ARGUMENT...]" >&2; exit 2; }
    shift
    trap x_session_stop EXIT
    x_session_start "${options[@]}"
    status=0
    X_SESSION=1 "$@" || status=$?
    exit "$status"
fi
