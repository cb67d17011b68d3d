#!/usr/bin/env bash
# Builds the Debian package once more, from a copy of the sources at another
# path, with new file times, another umask and another time zone, and requires
# it to be byte for byte the package in BUILD: the same sources give the same
# package wherever and whenever they are built (reproducible-builds.org).
# Where the two differ, diffoscope names the files and shows how.
#
#   cmake/debian/reproducible_test.sh BUILD
set -euo pipefail

build=${1:?usage: $0 BUILD}
top=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
debs=("$build"/driftdots_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package in $build, found: ${debs[*]}"
first=$(cd "$(dirname "${debs[0]}")" && pwd)/$(basename "${debs[0]}")

scratch=$(mktemp -d /tmp/driftdots-reproducible.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
copy=$scratch/elsewhere/driftdots
mkdir -p "$copy"

# The working tree as git sees it, committed or not, without what it ignores;
# extracted with the current time (-m), so no file keeps its time.
cd "$top"
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
        [ -e "$file" ] && printf '%s\0' "$file"
    done |
    tar --null -T - -cf - | tar -C "$copy" -xmf -

echo "--- make package in $copy"
if ! (umask 0002 && TZ=Pacific/Kiritimati make -C "$copy" --no-print-directory package) \
    >"$scratch/build.log" 2>&1; then
    tail -n 40 "$scratch/build.log" >&2
    fail "the second build failed"
fi
second=$(echo "$copy"/build/package/driftdots_*.deb)

sha256sum "$first" "$second"
if ! cmp -s "$first" "$second"; then
    diffoscope --no-progress --text - "$first" "$second" | head -n 200 >&2 || true
    fail "two builds of the same sources gave different packages"
fi
echo "the package built at another path and time is byte for byte the same"
