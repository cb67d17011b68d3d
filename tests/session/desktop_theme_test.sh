#!/usr/bin/env bash
# Runs a window test under a desktop's own Qt platform theme, in a private X
# desktop, as that desktop's users meet the program:
#
#   gnome         Qt's GTK theme, with GNOME's font, Cantarell 11
#   kde           qt6ct, with KDE's font, Noto Sans 10 (Plasma's own theme
#                 is not packaged for Qt 6 here; qt6ct hands Qt its font
#                 the same way)
#   qt6ct-darker  qt6ct, with DejaVu Sans 12 and its "darker" colour scheme
#
#   tests/session/desktop_theme_test.sh [--dpi N] THEME COMMAND [ARGUMENT...]
#
# With --dpi, the desktop's Xft.dpi is N, as a desktop's scale setting
# makes it (120 for 125 %, 144 for 150 %), and Qt scales the window by N/96.
# The test is told what the theme and the scale must have given
# (DRIFTDOTS_DESKTOP_FONT, DRIFTDOTS_DESKTOP_WINDOW, DRIFTDOTS_EXPECTED_RATIO),
# so that a theme or scale that failed to take fails the test instead of
# leaving it to pass on Qt's own defaults.
set -euo pipefail

# shellcheck source=wait_for.sh
source "$(dirname "$0")/wait_for.sh"

dpi=
if [ "${1:-}" = --dpi ]; then
    dpi=${2:?usage: $0 [--dpi N] THEME COMMAND [ARGUMENT...]}
    shift 2
fi
[ $# -gt 1 ] || die "usage: $0 [--dpi N] gnome|kde|qt6ct-darker COMMAND [ARGUMENT...]"
if [ -z "${X_SESSION:-}" ]; then
    exec "$(dirname "$0")/../x_session.sh" -- "$0" ${dpi:+--dpi "$dpi"} "$@"
fi
if [ -n "$dpi" ]; then
    command -v xrdb >/dev/null || die "xrdb is missing (package x11-xserver-utils)"
    echo "Xft.dpi: $dpi" | xrdb -merge
    DRIFTDOTS_EXPECTED_RATIO=$(awk -v dpi="$dpi" 'BEGIN { print dpi / 96 }')
    export DRIFTDOTS_EXPECTED_RATIO
fi
theme=$1
shift

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config
case $theme in
    gnome)
        mkdir "$config/gtk-3.0"
        printf '[Settings]\ngtk-font-name=Cantarell 11\n' >"$config/gtk-3.0/settings.ini"
        export QT_QPA_PLATFORMTHEME=gtk3 DRIFTDOTS_DESKTOP_FONT="Cantarell,11"
        ;;
    kde)
        mkdir "$config/qt6ct"
        cat >"$config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
style=Fusion

[Fonts]
general="Noto Sans,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
CONF
        export QT_QPA_PLATFORMTHEME=qt6ct DRIFTDOTS_DESKTOP_FONT="Noto Sans,10"
        ;;
    qt6ct-darker)
        scheme=/usr/share/qt6ct/colors/darker.conf
        [ -f "$scheme" ] || die "$scheme is missing (package qt6ct)"
        mkdir "$config/qt6ct"
        cat >"$config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
style=Fusion
custom_palette=true
color_scheme_path=$scheme

[Fonts]
general="DejaVu Sans,12,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
CONF
        export QT_QPA_PLATFORMTHEME=qt6ct DRIFTDOTS_DESKTOP_FONT="DejaVu Sans,12" \
            DRIFTDOTS_DESKTOP_WINDOW="#222020"
        ;;
    *) die "unknown theme $theme" ;;
esac

"$(dirname "$0")/atspi_session.sh" "$@"
