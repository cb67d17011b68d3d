#!/usr/bin/env bash
# Checks the Debian package that `make package` built: lintian passes it with
# no error or warning, shlibdeps filled in its library dependencies, and it
# holds exactly the program's installed files, with Debian's copyright file
# and changelog in place of LICENSE.
set -euo pipefail

build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
debs=("$build"/driftdots_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package in $build, found: ${debs[*]}"
deb=${debs[0]}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "--- dpkg-deb -I $deb"
dpkg-deb -I "$deb"

# lintian leaves a cache file in its TMPDIR on each run.
echo "--- lintian --fail-on error,warning"
TMPDIR=$scratch lintian --fail-on error,warning --display-info --pedantic "$deb" \
    || fail "lintian"

depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends names no Qt library: $depends"

# What the install rules put in the package, with LICENSE replaced by
# Debian's files.
for component in program licence; do
    DESTDIR=$scratch/stage cmake --install "$build" --component $component --prefix /usr >/dev/null
done
expected=$( (cd "$scratch/stage" && find . ! -type d | grep -v '/doc/driftdots/LICENSE$'
    printf '%s\n' ./usr/share/doc/driftdots/copyright ./usr/share/doc/driftdots/changelog.Debian.gz \
        ./usr/share/lintian/overrides/driftdots) | sort)
packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
diff <(echo "$expected") <(echo "$packaged") || fail "the package's files differ from the install rules"
echo "the package holds the $(wc -l <<<"$packaged") files the install rules give"
owners=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
[ -z "$owners" ] || fail "files not owned by root: $owners"
