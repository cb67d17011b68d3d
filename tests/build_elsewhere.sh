#!/usr/bin/env bash
# The second build of the reproducibility tests: runs a make target once more,
# from a copy of the sources at SCRATCH/elsewhere/driftdots, with new file
# times, another umask and another time zone. The tests then compare what it
# made with the first build's. Each VARIABLE=VALUE is handed to make.
#
#   tests/build_elsewhere.sh TARGET SCRATCH [VARIABLE=VALUE...]
set -euo pipefail

target=${1:?usage: $0 TARGET SCRATCH}
scratch=${2:?usage: $0 TARGET SCRATCH}
top=$(cd "$(dirname "$0")/.." && pwd)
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

echo "--- make $target in $copy"
if ! (umask 0002 && TZ=Pacific/Kiritimati make -C "$copy" --no-print-directory "$target" "${@:3}") \
    >"$scratch/build.log" 2>&1; then
    tail -n 40 "$scratch/build.log" >&2
    echo "FAIL: the second build failed" >&2
    exit 1
fi
