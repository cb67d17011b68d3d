#!/usr/bin/env bash
# Runs the real program as a native Wayland client of a headless weston, with
# the protocol logged, and expects: the window titled "Form1" under the app id
# of the desktop entry, nothing on stderr but the protocol log, and a prompt
# end on SIGTERM. The second run sets no Qt platform, as in a Wayland desktop
# session with no X display, to show that Qt chooses Wayland by itself.
#
#   tests/session/wayland_test.sh PROGRAM APP_ID
set -euo pipefail

program=${1:?usage: $0 PROGRAM APP_ID}
app_id=${2:?usage: $0 PROGRAM APP_ID}

# shellcheck source=wait_for.sh
source "$(dirname "$0")/wait_for.sh"

scratch=$(mktemp -d)
weston_pid=
app=
cleanup() {
    local pid
    for pid in $app $weston_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -m 0700 "$scratch/runtime"
export XDG_RUNTIME_DIR=$scratch/runtime
socket=driftdots-test-$$
# The kiosk shell speaks xdg-shell and starts no helper clients of its own.
weston --backend=headless-backend.so --shell=kiosk-shell.so --no-config --idle-time=0 \
    --socket="$socket" >"$scratch/weston.log" 2>&1 &
weston_pid=$!
compositor_ready() {
    kill -0 "$weston_pid" 2>/dev/null || die "weston failed: $(cat "$scratch/weston.log")"
    [ -S "$XDG_RUNTIME_DIR/$socket" ]
}
wait_for 10 "weston's socket" compositor_ready

# One run of the program with the given environment changes; its stderr,
# which WAYLAND_DEBUG fills with the protocol log, lands in $log.
# libwayland names an object "wl_surface@12" up to 1.21 and "wl_surface#12"
# from 1.23: either is the object's name and number.
object='[@#][0-9]+'

runs=0
run_program() {
    local name=$1
    shift
    runs=$((runs + 1))
    local log=$scratch/run$runs.log
    # A Wayland desktop session runs in a UTF-8 locale; in another, Qt 6.8
    # warns of it on stderr, which here must hold the protocol log alone.
    env -u DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=1 "$@" \
        "$program" >"$log.out" 2>"$log" &
    app=$!
    # Up once the window's first frame is on its way to the compositor.
    drawn() {
        kill -0 "$app" 2>/dev/null || die "$name: the program ended early: $(grep -v '^\[' "$log")"
        grep -qE "wl_surface$object\\.attach\\(wl_buffer$object" "$log"
    }
    wait_for 10 "$name: the window's first frame" drawn

    kill -TERM "$app"
    local deadline=$((SECONDS + 5))
    while kill -0 "$app" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || die "$name: the program outlived SIGTERM by 5 s"
        sleep 0.02
    done
    local status=0
    wait "$app" || status=$?
    app=
    # Qt leaves SIGTERM to its default action: 128 + 15. A crash would show
    # another signal here, such as SEGV (139) or ABRT (134).
    [ "$status" -eq 0 ] || [ "$status" -eq 143 ] || die "$name: the program ended with $status"

    echo "$name: the window's protocol messages:"
    grep -E "xdg_toplevel$object\\.set_(title|app_id)\\(" "$log" || true
    grep -qE "xdg_toplevel$object\\.set_title\\(\"Form1\"\\)" "$log" || die "$name: no set_title(\"Form1\")"
    grep -qE "xdg_toplevel$object\\.set_app_id\\(\"$app_id\"\\)" "$log" ||
        die "$name: no set_app_id(\"$app_id\")"
    # WAYLAND_DEBUG lines start with a bracketed timestamp; anything else is
    # Qt or the program talking: a warning, or a fall back to another platform.
    if grep -v '^\[ *[0-9]*\.[0-9]*\] ' "$log" >"$log.other"; then
        die "$name: stderr has more than the protocol log:
$(cat "$log.other")"
    fi
    [ ! -s "$log.out" ] || die "$name: stdout is not empty: $(cat "$log.out")"
    echo "$name: ended by SIGTERM with status $status, nothing else on stderr"
}

run_program "QT_QPA_PLATFORM=wayland" QT_QPA_PLATFORM=wayland
run_program "Wayland session, no platform set" XDG_SESSION_TYPE=wayland
