#!/usr/bin/env bash
# Runs the validators distributions use on a staged install, and fails on any
# error or warning they print: desktop-file-validate, appstreamcli and man.
# Also checks that the menu entry's command and icon are among the staged files.
set -euo pipefail

stage=$1 id=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
desktop=$stage/usr/share/applications/$id.desktop
metainfo=$stage/usr/share/metainfo/$id.metainfo.xml

# It exits 0 even on errors it calls fatal in the future; its output says more.
echo "--- desktop-file-validate $desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"

echo "--- appstreamcli validate --no-net --strict $metainfo"
appstreamcli validate --no-net --strict --explain "$metainfo" || fail "appstreamcli validate"
echo "--- appstreamcli validate-tree --no-net --strict $stage"
appstreamcli validate-tree --no-net --strict --explain "$stage" || fail "appstreamcli validate-tree"

for page in "$stage"/usr/share/man/man*/*; do
    echo "--- man --warnings $page"
    out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || fail "man: $out"
    [ -z "$out" ] || fail "man --warnings: $out"
done

exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$stage/usr/bin/$exec_name" ] || fail "Exec=$exec_name is not a staged program"
icon=$(sed -n 's/^Icon=//p' "$desktop")
icons=$(find "$stage/usr/share/icons/hicolor" -path "*/apps/$icon.*")
[ -n "$icons" ] || fail "Icon=$icon is not a staged hicolor icon"
echo "Exec=$exec_name and Icon=$icon resolve to ${icons#"$stage"}"
