#!/usr/bin/env bash
# Runs a window test under a desktop's own Qt platform theme, in a private X
# desktop, as that desktop's users meet the program:
#
#   gnome         Qt's GTK theme, with GNOME's font, Cantarell 11
#   qt6ct-darker  qt6ct, with DejaVu Sans 12 and its "darker" colour scheme
#
#   tests/session/desktop_theme_test.sh THEME COMMAND [ARGUMENT...]
#
# The test is told what the theme must have given (DRIFTDOTS_DESKTOP_FONT,
# DRIFTDOTS_DESKTOP_WINDOW), so that a theme that failed to load fails the
# test instead of leaving it to pass on Qt's own defaults.
set -euo pipefail

# shellcheck source=wait_for.sh
source "$(dirname "$0")/wait_for.sh"

[ $# -gt 1 ] || die "usage: $0 gnome|qt6ct-darker COMMAND [ARGUMENT...]"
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
