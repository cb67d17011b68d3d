#!/usr/bin/env bash
# Runs a window test under Wine as Windows runs it at a display scale: on
# Qt's Windows platform (not offscreen), in a Wine prefix of its own whose
# LogPixels is DPI (120 for 125 %, 168 for 175 %), with Wine's own fonts and
# the fonts the tests draw with installed in it, on an X display (a private
# one where none is set). The test is told the ratio that must come of it.
#
#   at_dpi.sh DPI FONT_DIR EMULATOR... PROGRAM.exe [ARGUMENT...]
#
# EMULATOR is wine-run.sh with its DLL folders, as CMake runs the tests; the
# prefix is WINEPREFIX with -DPIdpi added.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
dpi=${1:?usage: at_dpi.sh DPI FONT_DIR EMULATOR... PROGRAM.exe [ARGUMENT...]}
fonts=${2:?}
shift 2
[ $# -gt 0 ] || { echo "at_dpi.sh: no program to run" >&2; exit 2; }

if [ -z "${DISPLAY:-}" ]; then
    exec "$here/../../tests/x_session.sh" -- "$0" "$dpi" "$fonts" "$@"
fi

: "${WINEPREFIX:?set WINEPREFIX (the windows test preset names one)}"
export WINEPREFIX=$WINEPREFIX-${dpi}dpi
"$here/wine-run.sh" --setup

# The tests of one prefix run in parallel; the first sets it up.
if [ ! -f "$WINEPREFIX/.driftdots-dpi" ]; then
    exec 9>"$WINEPREFIX.dpi.lock"
    flock 9
    if [ ! -f "$WINEPREFIX/.driftdots-dpi" ]; then
        # Both places Windows keeps it: the user's setting and the display's.
        for key in 'HKCU\Control Panel\Desktop' \
            'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
            WINEDEBUG=-all "$here/wine-run.sh" reg add "$key" /v LogPixels /t REG_DWORD \
                /d "$dpi" /f </dev/null >>"$WINEPREFIX.dpi.log" 2>&1 ||
                { cat "$WINEPREFIX.dpi.log" >&2; exit 1; }
        done
        # Debian's Wine does not load its own fonts (Tahoma, MS Sans Serif)
        # from where it installs them; on the Windows platform Qt finds fonts
        # only among the system's.
        cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
        cp -L "$fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/"
        touch "$WINEPREFIX/.driftdots-dpi"
    fi
    exec 9>&-
fi

# Wine's own processes, which the prefix's first program starts, keep what
# they were handed open for as long as the prefix's server lingers; started
# here, with nothing of the test's, they cannot keep ctest waiting.
/usr/lib/wine/wineserver -p30 </dev/null >/dev/null 2>&1 || true  # or it runs already
WINEDEBUG=-all /usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1

DRIFTDOTS_EXPECTED_RATIO=$(awk -v dpi="$dpi" 'BEGIN { print dpi / 96 }')
export DRIFTDOTS_EXPECTED_RATIO QT_QPA_PLATFORM=windows
exec "$@"
