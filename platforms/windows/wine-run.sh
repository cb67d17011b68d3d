#!/usr/bin/env bash
# Runs a Windows program under Wine 64-bit: the emulator through which CMake
# and CTest run the Windows builds of the tests. Sets up the Wine prefix
# named by WINEPREFIX the first time it is used.
#
#   wine-run.sh [--dll-dir=DIR]... PROGRAM.exe [ARGUMENT...]
#   wine-run.sh --setup
#   wine-run.sh --stop
#
# Each DIR is a host folder of DLLs the program loads (Qt's, the MinGW
# runtime), so that it runs from the build tree, before they are copied
# beside it. --setup only sets up the prefix, so that a caller can do it
# outside the time limits of what runs in it. --stop ends the prefix's Wine
# server, once its programs have ended, and removes its folder.
set -euo pipefail

wineserver=/usr/lib/wine/wineserver
if [ "${1:-}" = --stop ]; then
    : "${WINEPREFIX:?set WINEPREFIX to the Wine prefix whose server to stop}"
    # A server still ending would take the next prefix's first program with it.
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    # Debian's Wine keeps each prefix's server in a folder of its own in
    # TMPDIR, named in the prefix's file "wineserver", and never removes it.
    name=$(cat "$WINEPREFIX/wineserver" 2>/dev/null || true)
    if [[ $name =~ ^wine-[[:alnum:]]{6}$ ]]; then
        rm -rf "${TMPDIR:-/tmp}/$name"
    fi
    exit 0
fi

setup_only=no
[ "${1:-}" = --setup ] && setup_only=yes
dll_path=
while [[ ${1:-} == --dll-dir=* ]]; do
    dir=${1#--dll-dir=}
    dll_path+="${dll_path:+;}Z:${dir//\//\\}"
    shift
done
if [ -n "$dll_path" ]; then
    export WINEPATH="$dll_path${WINEPATH:+;$WINEPATH}"
fi

: "${WINEPREFIX:?set WINEPREFIX to a private Wine prefix (the windows test preset names one)}"
export WINEPREFIX
# Wine's errors, such as a DLL that would not load, are all it says of a
# program it could not start; its notes on what it has not implemented are
# noise.
export WINEDEBUG=${WINEDEBUG:-fixme-all}
# Wine keeps the host's QT_* variables from Windows programs, since the host's
# Qt settings would mislead them, and hands on WINEQT_* as QT_* instead.
for name in $(compgen -e); do
    if [[ $name == QT_* ]]; then
        export "WINE$name=${!name}"
    fi
done

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || { echo "wine-run.sh: $wine is missing (package wine64)" >&2; exit 1; }

# Tests run in parallel: the first one creates the prefix, the others wait.
# Without Wine's Mono and Gecko, which are not installed, wineboot would offer
# to download them; winemenubuilder would add Wine's entries to the host's
# menus. Then wine-prefix.reg's settings; the bus drivers it removes are kept
# from loading while wineboot installs and starts them. Their devices no
# longer start the desktop (explorer), which writes the theme's colours the
# first time it runs: a program with a window (rundll32's) starts it here,
# not in a test. regedit's status does not say whether it wrote anything:
# the registry, once the server has saved it, does.
if [ ! -f "$WINEPREFIX/.driftdots-ready" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    exec 9>"$WINEPREFIX.lock"
    flock 9
    if [ ! -f "$WINEPREFIX/.driftdots-ready" ]; then
        log=$WINEPREFIX.wineboot.log
        overrides="mscoree=;mshtml=;winemenubuilder.exe=;winebus.sys=;wineusb.sys="
        settings="Z:$(cd "$(dirname "$0")" && pwd)/wine-prefix.reg"
        if ! WINEDLLOVERRIDES=$overrides "$wine" wineboot -i >"$log" 2>&1 ||
            ! WINEDLLOVERRIDES=$overrides "$wine" regedit /S "${settings//\//\\}" >>"$log" 2>&1 ||
            ! WINEDLLOVERRIDES=$overrides "$wine" rundll32 user32.dll,MessageBeep >>"$log" 2>&1 ||
            ! "$wineserver" -w ||
            ! grep -q '^"Debugger"="winedbg --minidump' "$WINEPREFIX/system.reg" ||
            ! grep -q '^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\ThemeManager\\\\Control Panel\\\\Colors\]' "$WINEPREFIX/user.reg" ||
            grep -q '^\[System\\\\CurrentControlSet\\\\Enum\\\\ROOT\\\\WINE' "$WINEPREFIX/system.reg"; then
            echo "wine-run.sh: $WINEPREFIX could not be set up; wineboot and regedit said (also in $log):" >&2
            sed 's/^/    /' "$log" >&2
            exit 1
        fi
        touch "$WINEPREFIX/.driftdots-ready"
    fi
    exec 9>&-
fi
[ $setup_only = no ] || exit 0

# A wine server that has seen no program for 3 s shuts down, and a program
# that connects just then fails ("recvmsg: Connection reset by peer"). One
# started here waits 30 s, which the gaps between tests never reach. The
# first program of a new server starts Wine's own processes (services.exe,
# the drivers' host), which keep its standard error open for as long as the
# server lasts: ctest, waiting for it to close, took 30 s more for such a
# test. A program with nothing of the caller's comes first, one caller at a
# time, so that no test's program comes before it. Neither keeps the lock:
# what they start would hold it for as long as the server lasts.
exec 9>"$WINEPREFIX.lock"
flock 9
if "$wineserver" -p30 2>/dev/null 9>&-; then
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
fi
exec 9>&-

# Now and then Wine's loader finds the place of its shared user data taken
# and ends before the program runs ("failed to map the shared user data"):
# Debian's Wine has no preloader to hold that place free from the start. The
# program never ran, so it is started again, twice at most.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for attempt in 1 2 3; do
    status=0
    exec 3> >(tee "$errors" >&2)
    tee=$!
    "$wine" "$@" 2>&3 || status=$?
    exec 3>&-
    wait $tee || true  # until tee has written all of it
    [ $status -ne 0 ] || exit 0
    if [ $attempt -lt 3 ] && grep -q "failed to map the shared user data" "$errors"; then
        echo "wine-run.sh: Wine could not start $(basename "$1"); starting it again" >&2
        continue
    fi
    break
done
echo "wine-run.sh: $(basename "$1") ended with exit status $status" >&2
exit $status
