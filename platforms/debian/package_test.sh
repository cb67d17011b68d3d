#!/usr/bin/env bash
# Checks the Debian package that `make package` (or `make package-arm64`)
# built in BUILD: lintian passes it with no error or warning, shlibdeps filled
# in its library dependencies, its program is built for the package's
# architecture with Debian's hardening, and it holds exactly the program's
# installed files, with Debian's copyright file and changelog in place of
# LICENSE. Given the build folder of another architecture's package, it also
# holds the same files as that one.
#
#   platforms/debian/package_test.sh BUILD [OTHER_BUILD]
set -euo pipefail

build=${1:?usage: $0 BUILD [OTHER_BUILD]}
other=${2:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
# BUILD's own package: the folder may hold another architecture's beside it.
package_of() {
    local debs
    debs=("$1"/driftdots_*_"$(cat "$1/debian-architecture")".deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package in $1, found: ${debs[*]}"
    echo "${debs[0]}"
}
deb=$(package_of "$build")
arch=$(cat "$build/debian-architecture")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "--- dpkg-deb -I $deb"
dpkg-deb -I "$deb"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "the package is not for $arch"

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
    printf '%s\n' ./usr/share/doc/driftdots/copyright ./usr/share/doc/driftdots/changelog.Debian.gz) |
    sort)
packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
diff <(echo "$expected") <(echo "$packaged") || fail "the package's files differ from the install rules"
echo "the package holds the $(wc -l <<<"$packaged") files the install rules give"
owners=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
[ -z "$owners" ] || fail "files not owned by root: $owners"

# The program as the compiler made it for this architecture, with what
# dpkg-buildflags asks for: position-independent, its relocations read-only
# and bound at start, and its stack guarded. (_FORTIFY_SOURCE leaves no mark
# here: none of the program's own calls has a size it could check.)
dpkg-deb -x "$deb" "$scratch/unpacked"
program=$scratch/unpacked/usr/bin/driftdots
declare -A machine=([amd64]="Advanced Micro Devices X86-64" [arm64]=AArch64)
[ -n "${machine[$arch]:-}" ] || fail "no ELF machine known for $arch"
# Read whole before grep -q, which may stop reading at its first match.
header=$(readelf -h "$program") segments=$(readelf -l "$program") dynamic=$(readelf -d "$program")
symbols=$(readelf --dyn-syms --wide "$program")
grep -q "^ *Machine: *${machine[$arch]}$" <<<"$header" ||
    fail "the program is not an ${machine[$arch]} program: $(grep Machine: <<<"$header")"
grep -q '^ *Type: *DYN ' <<<"$header" || fail "the program is not position-independent"
grep -q GNU_RELRO <<<"$segments" || fail "the program has no read-only relocations"
grep -q 'FLAGS.*\bNOW\b' <<<"$dynamic" || fail "the program's symbols are not bound at start"
grep -q ' __stack_chk_fail@' <<<"$symbols" || fail "the program's stack is not guarded"
echo "the program is an ${machine[$arch]} program with Debian's hardening"

if [ -n "$other" ]; then
    # Modes, owners and paths, directories too.
    listing() { dpkg-deb -c "$1" | awk '{ print $1, $2, $6 }'; }
    other_deb=$(package_of "$other")
    diff <(listing "$other_deb") <(listing "$deb") ||
        fail "$(basename "$deb") and $(basename "$other_deb") hold different files"
    echo "$(basename "$deb") holds the same files as $(basename "$other_deb")"
fi
