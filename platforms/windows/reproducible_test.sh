#!/usr/bin/env bash
# Builds the Windows packages once more, from a copy of the sources at another
# path, with new file times, another umask and another time zone, and requires
# the zip and the installer to be byte for byte those in BUILD. Both builds use
# the same cached Qt. Where the zips differ, the members that differ are named.
#
#   platforms/windows/reproducible_test.sh BUILD
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD}")
top=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d /tmp/driftdots-reproducible.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
copy=$scratch/elsewhere/driftdots
# Without the tests, which the packages do not hold: half the build.
"$top/tests/build_elsewhere.sh" windows "$scratch" WINDOWS_TESTS=OFF

status=0
for first in "$build"/driftdots-*-win64.zip "$build"/driftdots-*-win64.exe; do
    second=$copy/build/windows/$(basename "$first")
    sha256sum "$first" "$second"
    if ! cmp -s "$first" "$second"; then
        status=1
        echo "FAIL: $(basename "$first") differs between the two builds" >&2
        if [[ $first == *.zip ]]; then
            /usr/bin/python3 - "$first" "$second" <<'PY' >&2
import sys, zipfile
a, b = (zipfile.ZipFile(p) for p in sys.argv[1:])
ia = {i.filename: i for i in a.infolist()}
ib = {i.filename: i for i in b.infolist()}
if list(ia) != list(ib):
    print("  the members come in another order or differ in name")
for name in sorted(set(ia) | set(ib)):
    x, y = ia.get(name), ib.get(name)
    if not x or not y or (x.CRC, x.date_time, x.external_attr) != (y.CRC, y.date_time, y.external_attr):
        print(f"  {name}: differs")
PY
        fi
    fi
done
[ $status -eq 0 ] || exit 1
echo "the zip and the installer built at another path and time are byte for byte the same"
