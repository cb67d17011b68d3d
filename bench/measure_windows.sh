#!/usr/bin/env bash
# make bench-windows: bench/measure_desktop.sh under Wine, on the program from
# the zip and the plain form cross-built the same way, copied into the same
# unpacked folder so that both load the same DLLs and plugins. In a fresh
# prefix with Wine's own fonts, as the Windows tests use, and with its server
# kept running throughout, so that no launch pays for starting it.
#
#   measure_windows.sh ZIP PLAIN_FORM.exe
set -euo pipefail

zip=$(realpath "${1:?usage: measure_windows.sh ZIP PLAIN_FORM.exe}")
plain=$(realpath "${2:?usage: measure_windows.sh ZIP PLAIN_FORM.exe}")
here=$(cd "$(dirname "$0")" && pwd)
wineserver=/usr/lib/wine/wineserver

scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all
# As the Windows tests: no Wine Mono or Gecko, no entries in the host's menus.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe="
export XDG_DATA_HOME=$scratch/xdg-data XDG_CONFIG_HOME=$scratch/xdg-config
wine_run=$here/../platforms/windows/wine-run.sh
trap '"$wine_run" --stop; rm -rf "$scratch"' EXIT

"$wine_run" --setup
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
(cd "$scratch" && cmake -E tar xf "$zip")
folder=$(echo "$scratch"/driftdots-*/)
# The plain form's build folder holds the layout that build wrote out.
cp "$plain" "$(dirname "$plain")/window-layout.txt" "$folder"
"$wineserver" -p
"$here/measure_desktop.sh" "${folder}driftdots.exe" "${folder}$(basename "$plain")" /usr/lib/wine/wine64
