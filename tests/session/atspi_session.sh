#!/usr/bin/env bash
# Runs a command in a private desktop that assistive technology is watching:
# an X server with a window manager (tests/x_session.sh), a session bus of
# its own, the accessibility bus with its registry, and the screen-reader
# flag set before the command starts, so Qt's AT-SPI bridge is on from the
# program's first moment. Exits with the command's exit code.
#
#   tests/session/atspi_session.sh COMMAND [ARGUMENT...]
#
# ATSPI_BUS_LAUNCHER and ATSPI_REGISTRYD name the two AT-SPI daemons, where
# they are not in /usr/libexec.
set -euo pipefail

# shellcheck source=wait_for.sh
source "$(dirname "$0")/wait_for.sh"

[ $# -gt 0 ] || die "usage: $0 COMMAND [ARGUMENT...]"
if [ -z "${X_SESSION:-}" ]; then
    exec "$(dirname "$0")/../x_session.sh" -- "$0" "$@"
fi

if [ "$1" != --in-session ]; then
    for tool in dbus-run-session dbus-send; do
        command -v "$tool" >/dev/null || die "$tool is missing"
    done

    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    # The runtime directory holds the accessibility bus's socket; a private
    # one keeps parallel runs apart and out of the user's own.
    mkdir -m 0700 "$scratch/runtime"
    export XDG_RUNTIME_DIR=$scratch/runtime
    # Without it, the bus launcher reads its settings through dconf, which the
    # session bus would start as a process nobody here could end by its PID.
    export GSETTINGS_BACKEND=memory
    # Qt programs in here use this X server, whatever platform the caller set.
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY

    status=0
    dbus-run-session -- "$0" --in-session "$@" || status=$?
    exit "$status"
fi
shift

launcher=${ATSPI_BUS_LAUNCHER:-/usr/libexec/at-spi-bus-launcher}
registryd=${ATSPI_REGISTRYD:-/usr/libexec/at-spi2-registryd}
[ -x "$launcher" ] || die "no AT-SPI bus launcher at $launcher"
[ -x "$registryd" ] || die "no AT-SPI registry daemon at $registryd"

started=()
cleanup() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

"$launcher" --launch-immediately &
started+=("$!")

bus_call() {
    dbus-send "$1" --print-reply=literal --dest="$2" "${@:3}"
}
owns() {
    bus_call "$1" org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:"$2" 2>/dev/null | grep -q true
}
wait_for 10 "org.a11y.Bus on the session bus" owns --session org.a11y.Bus

bus_call --session org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null
bus_call --session org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Get \
    string:org.a11y.Status string:ScreenReaderEnabled | grep -q true ||
    die "the screen-reader flag did not stick"

a11y_bus=$(bus_call --session org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress | tr -d ' ')
[ -n "$a11y_bus" ] || die "the bus launcher gave no accessibility bus address"

"$registryd" >/dev/null &
registry=$!
started+=("$registry")
wait_for 10 "the registry on the accessibility bus" owns --bus="$a11y_bus" org.a11y.atspi.Registry
# The accessibility bus can start a registry of its own on demand; the one
# answering must be ours, which the cleanup ends.
owner=$(bus_call --bus="$a11y_bus" org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.atspi.Registry |
    awk '{ print $2 }')
[ "$owner" = "$registry" ] || die "the registry is process $owner, not the one started here"

status=0
"$@" || status=$?
exit "$status"
