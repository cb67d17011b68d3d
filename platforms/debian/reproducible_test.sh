#!/usr/bin/env bash
# Builds the Debian package once more with the make TARGET that built it in
# BUILD, from a copy of the sources at another path, with new file times,
# another umask and another time zone, and requires it to be byte for byte
# the package in BUILD: the same sources give the same package wherever and
# whenever they are built (reproducible-builds.org). Where the two differ,
# diffoscope names the files and shows how.
#
#   platforms/debian/reproducible_test.sh BUILD TARGET
set -euo pipefail

build=${1:?usage: $0 BUILD TARGET}
target=${2:?usage: $0 BUILD TARGET}
top=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
build=$(cd "$build" && pwd)
arch=$(cat "$build/debian-architecture")
debs=("$build"/driftdots_*_"$arch".deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package in $build, found: ${debs[*]}"
first=${debs[0]}

scratch=$(mktemp -d /tmp/driftdots-reproducible.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
copy=$scratch/elsewhere/driftdots
"$top/tests/build_elsewhere.sh" "$target" "$scratch"
second=$(echo "$copy/${build#"$top"/}"/driftdots_*_"$arch".deb)

sha256sum "$first" "$second"
if ! cmp -s "$first" "$second"; then
    diffoscope --no-progress --text - "$first" "$second" | head -n 200 >&2 || true
    fail "two builds of the same sources gave different packages"
fi
echo "the package built at another path and time is byte for byte the same"
