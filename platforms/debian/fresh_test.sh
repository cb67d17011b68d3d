#!/usr/bin/env bash
# make test-fresh: the README's quick start on a fresh Debian 13 or 12, so
# that a missing install step cannot come back unnoticed. In a minbase root
# of that release made with debootstrap, with only sudo, git and
# ca-certificates added, a user with sudo rights clones this repository's
# HEAD into their home and pastes the quick start: `./make run` must open the
# window (checked on a virtual X server here, with a proportional
# sans-serif), `./make test` must pass. Then the README's install steps run
# there in their order, and the package must name its release in its
# version; and two people who cannot install are turned away before anything
# is installed: one without sudo rights, and one on a system without apt.
#
# Needs root (debootstrap, chroot) and the network to Debian's archive, whose
# entries it takes from this machine's apt, for the release asked for. The
# root, as debootstrap made it, and the packages downloaded into it are kept
# in ${XDG_CACHE_HOME:-~/.cache}/driftdots/fresh/, each release's apart; logs
# and the window's screenshot land in BUILD/RELEASE (build/test-fresh/trixie).
#
#   platforms/debian/fresh_test.sh BUILD trixie|bookworm
set -euo pipefail

release=${2:-}
say() { echo "test-fresh $release: $*"; }
fail() { echo "test-fresh $release: FAILED: $*" >&2; exit 1; }

# --- inside a mount namespace of its own: the mounts end with it ----------
if [ "${1:-}" = --inside ]; then
    root=$2 archives=$3
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --rbind /sys "$root/sys"
    # X servers take a display whose lock file in /tmp is free; sharing
    # /tmp keeps the root's servers off this machine's.
    mount --bind /tmp "$root/tmp"
    mount --bind "$archives" "$root/var/cache/apt/archives"
    shift 3
    exec chroot "$root" "$@"
fi

[ "$(id -u)" -eq 0 ] || fail "run it as root: it makes a chroot"
declare -A numbers=([bookworm]=12 [trixie]=13)
[ -n "${1:-}" ] && [ -n "${numbers[$release]:-}" ] || fail "usage: $0 BUILD trixie|bookworm"
number=${numbers[$release]}
out=$(mkdir -p "$1/$release" && cd "$1/$release" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
repo=$(git -C "$here" rev-parse --show-toplevel)
for tool in debootstrap unshare chroot Xvfb openbox xdotool xprop xwininfo wmctrl import fc-match git; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps fresh)"
done
[ -z "$(git -C "$repo" status --porcelain)" ] ||
    say "note: only what is committed is tested; uncommitted changes are left out"

cache=${XDG_CACHE_HOME:-$HOME/.cache}/driftdots/fresh
arch=$(dpkg --print-architecture)
archives=$cache/archives-$release
mkdir -p "$archives/partial"

# This machine's entries for Debian's own archive (not the others it may
# have), as Debian's installer writes them: its release, that release's
# updates and its security archive. The same archives serve the other
# release under its own name: "bookworm-updates" becomes "trixie-updates".
mapfile -t entries < <(apt-get indextargets --format '$(TARGET_OF) $(IDENTIFIER) $(ORIGIN) $(REPO_URI) $(RELEASE)' |
    awk '$1 == "deb" && $2 == "Packages" && $3 ~ /^Debian/ { print $4, $5 }' | sort -u)
own=$(printf '%s\n' "${entries[@]}" | awk '$2 !~ /-/ { print $2; exit }')
[ -n "${numbers[$own]:-}" ] ||
    fail "this machine's apt has no entry for Debian 13 (trixie) or 12 (bookworm) to take the mirror from"
for i in "${!entries[@]}"; do
    read -r uri suite <<<"${entries[$i]}"
    entries[$i]="$uri $release${suite#"$own"}"
done
mirror=$(printf '%s\n' "${entries[@]}" | awk -v release="$release" '$2 == release { print $1; exit }')

# debootstrap's root, made once: about a minute, and 100 MB.
base=$cache/$release-minbase-sudo-git-ca-$arch.tar
if [ ! -f "$base" ]; then
    say "making a Debian $number minbase root with debootstrap (kept as $base)"
    made=$(mktemp -d /var/tmp/driftdots-debootstrap.XXXXXX)
    debootstrap --variant=minbase --include=sudo,git,ca-certificates --arch="$arch" "$release" \
        "$made/root" "$mirror" \
        >"$out/debootstrap.log" 2>&1 || { tail -n 20 "$out/debootstrap.log" >&2; fail "debootstrap"; }
    tar -C "$made/root" -cf "$base.part" .
    mv "$base.part" "$base"
    rm -rf "$made"
fi

# shellcheck source=tests/x_session.sh
source "$repo/tests/x_session.sh"
# shellcheck source=tests/window_layout.sh
source "$repo/tests/window_layout.sh"
work=$(mktemp -d /var/tmp/driftdots-fresh.XXXXXX)
root=$work/root
finish() {
    local status=$?
    # Whatever still runs in the root (a server a test left) ends with it.
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill -9 "${proc#/proc/}" 2>/dev/null
    done
    x_session_stop
    rm -rf "$work"
    exit $status
}
trap finish EXIT
mkdir -p "$root"
tar -C "$root" -xf "$base"
in_root() { unshare --mount --propagation private "$0" --inside "$root" "$archives" "$@"; }
as_user() {  # as_user USER COMMAND: a login shell, as after `su - USER`
    in_root runuser -l "$1" -c "$2"
}

rm -f "$root/etc/apt/sources.list"
for entry in "${entries[@]}"; do
    read -r uri suite <<<"$entry"
    printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n\n' \
        "$uri" "$suite" /usr/share/keyrings/debian-archive-keyring.gpg
done >"$root/etc/apt/sources.list.d/debian.sources"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# apt fetches as its own user, into the kept folder.
chown "$(in_root id -u _apt)" "$archives/partial"

# The newcomer is in the sudo group, as Debian's installer makes its first
# user. sudo would ask for their password on a terminal, which no test has.
in_root useradd --create-home --shell /bin/bash --groups sudo newcomer
in_root useradd --create-home --shell /bin/bash visitor
echo 'newcomer ALL=(ALL:ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/newcomer"
chmod 0440 "$root/etc/sudoers.d/newcomer"
for user in newcomer visitor; do
    git clone -q --no-hardlinks "$repo" "$root/home/$user/driftdots"
    in_root chown -R "$user:$user" "/home/$user/driftdots"
done
say "a fresh Debian $number root with sudo, git and ca-certificates, $(du -sm "$root" | cut -f1) MB; the clone is at $(git -C "$repo" rev-parse --short HEAD)"

# --- those who cannot install are told so, and nothing is installed ------
refused() {  # refused WHAT EXPECTED COMMAND: one line naming what is needed
    local said
    if said=$("${@:3}" 2>&1); then
        fail "$1: it went ahead: $said"
    fi
    [ "$(wc -l <<<"$said")" -eq 1 ] && grep -q -- "$2" <<<"$said" ||
        fail "$1: not one line saying '$2': $said"
    say "ok: $1: $said"
}
refused "a user without sudo rights" "needs sudo rights" as_user visitor 'cd driftdots && ./make run'
# Only the tools the front door itself uses, so no apt-get or dpkg.
mkdir -p "$root/opt/no-apt"
for tool in bash dirname env id sort; do ln -s "/usr/bin/$tool" "$root/opt/no-apt/$tool"; done
refused "a system without apt" "needs Debian 13 or 12" \
    as_user newcomer 'cd driftdots && PATH=/opt/no-apt ./make run'
[ "$(in_root dpkg-query -W -f='${db:Status-Status}' make 2>/dev/null)" != installed ] ||
    fail "make was installed for someone who was turned away"

# --- ./make run: the window, as the newcomer sees it ---------------------
# X clients in the root reach this X server through the shared /tmp.
x_session_start

say "./make run"
started=$SECONDS
as_user newcomer "cd driftdots && DISPLAY=$DISPLAY ./make run" >"$out/make-run.log" 2>&1 &
run=$!
# It installs what is missing and builds first: minutes on a fresh root.
window=$(x_session_wait_window Form1 3600 $run) ||
    { tail -n 40 "$out/make-run.log" >&2; fail "./make run ended without a window"; }
say "ok: the window appeared after $((SECONDS - started)) s; $(du -sm "$root" | cut -f1) MB now"
sleep 2
# The client area as designed, from the layout the newcomer's build wrote.
layout_load "$root/home/newcomer/driftdots/build/release/window-layout.txt" ||
    fail "./make run wrote no window layout beside the program"
designed=$(layout_size)
geometry=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$geometry" = "$designed" ] || fail "the window's client area is $geometry, not $designed"
import -window "$window" "$out/window.png"
say "ok: \"Form1\", $geometry (screenshot: $out/window.png)"
# The captions are drawn in the desktop's sans-serif: it must be proportional.
font=$(FONTCONFIG_SYSROOT=$root fc-match -f '%{family}|%{spacing}' sans-serif)
[ -z "${font#*|}" ] || fail "sans-serif is ${font%|*}, a fixed-width face (spacing ${font#*|})"
say "ok: sans-serif is ${font%|*}, a proportional face"
wmctrl -c Form1
for _ in $(seq 50); do kill -0 $run 2>/dev/null || break; sleep 0.2; done
kill -0 $run 2>/dev/null && fail "the window closed but ./make run goes on"
wait $run || fail "./make run exited with $?"
x_session_stop

# --- ./make test ------------------------------------------------------
say "./make test"
started=$SECONDS
as_user newcomer 'cd driftdots && ./make test' >"$out/make-test.log" 2>&1 ||
    { tail -n 60 "$out/make-test.log" >&2; fail "./make test"; }
say "ok: ./make test passed in $((SECONDS - started)) s: $(grep -o '[0-9]*% tests passed, .*' "$out/make-test.log" | tail -n 1); $(du -sm "$root" | cut -f1) MB now"

# --- the README's install steps, in their order ---------------------------
say "sudo make install, make package, sudo make uninstall"
as_user newcomer 'cd driftdots && sudo make install && test -x /usr/local/bin/driftdots &&
    make package && ls build/package/driftdots_*.deb && sudo make uninstall && ! test -e /usr/local/bin/driftdots' \
    >"$out/install.log" 2>&1 || { tail -n 30 "$out/install.log" >&2; fail "the install steps"; }
say "ok: installed, packaged and uninstalled as listed"
# The README tells a user which file is for which release by its name.
package=$(cd "$root/home/newcomer/driftdots/build/package" && echo driftdots_*_"$arch".deb)
[[ $package == driftdots_*~deb${number}u1_$arch.deb ]] ||
    fail "the package $package does not name Debian $number"
say "ok: the package is $package"
