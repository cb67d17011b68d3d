#!/usr/bin/env bash
# Test fixture around a staged install. "stage" installs a build under a
# DESTDIR with the prefix a distribution uses and checks that the files are
# exactly those the manifest lists, all inside the stage. "unstage" removes
# them with the project's uninstall script and checks that no file is left.
set -euo pipefail

verb=$1 cmake=$2 build=$3 stage=$4
top=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

case $verb in
    stage)
        rm -rf "$stage"
        DESTDIR=$stage "$cmake" --install "$build" --prefix /usr
        # The manifest lists paths without DESTDIR, and no newline at its end.
        listed=$(sed "s|^|$stage|" "$build/install_manifest.txt" | sort)
        outside=$(grep -v "^$stage/usr/" <<<"$listed" || true)
        [ -z "$outside" ] || fail "installed outside the prefix: $outside"
        diff <(echo "$listed") <(find "$stage" ! -type d | sort) \
            || fail "the stage and the install manifest differ"
        echo "staged $(wc -l <<<"$listed") files under $stage"
        ;;
    unstage)
        DESTDIR=$stage "$top/scripts/uninstall" "$build/install_manifest.txt"
        left=$(find "$stage" ! -type d)
        [ -z "$left" ] || fail "uninstall left these behind: $left"
        [ ! -e "$stage/usr/share/doc/driftdots" ] || fail "uninstall left the documentation folder"
        echo "uninstall removed every installed file"
        ;;
    *)
        fail "usage: $0 stage|unstage CMAKE BUILD_DIR STAGE_DIR"
        ;;
esac
