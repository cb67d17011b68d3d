#!/usr/bin/env bash
# make test-windows: the Windows build under Wine 64-bit, on a private X
# server with a window manager, each part in a fresh Wine prefix:
#   1. the model and window suites (ctest --preset windows), the captions
#      and focus rings among them also on Qt's Windows platform at 120 and
#      168 DPI (at_dpi.sh);
#   2. the program file and the installer's: GUI programs with their icons
#      and version;
#   3. the program from the zip: --version and --help, the message box
#      started without a console, "Form1" with the client area of the
#      build's window-layout.txt, Start/Stop, "+", Tails (found from that
#      layout), and closing the window;
#   4. the installer: a silent install, its shortcut and installed-programs
#      entry, and the installed program;
#   5. installing over the installed copy: the wizard, titled with the
#      version, cancelled on its last page; a later version's install while
#      the program runs, and over a file that cannot be written (chattr +i),
#      in the wizard and silent, and the uninstaller over that file; the
#      same version again, into another folder on a small disk (a tmpfs),
#      a later version that does not fit beside it there, silent and on the
#      wizard's folder page, then does with little to spare; a downgrade,
#      silent, and asked in the wizard; an upgrade through the whole wizard,
#      whose finish page runs the program; the uninstaller while the program
#      runs, silent and in the wizard; then a silent uninstall that leaves no
#      file, shortcut or registry entry behind. The later version is
#      packaged for the test.
# Screenshots land in BUILD/test-windows/. Any failed check fails the run.
# chattr and mount need root; run as another user, they go through sudo.
#
#   test_windows.sh BUILD ZIP INSTALLER
set -euo pipefail

build=$(realpath "${1:?usage: test_windows.sh BUILD ZIP INSTALLER}")
zip=$(realpath "${2:?}")
installer=$(realpath "${3:?}")
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

if [ -z "${X_SESSION:-}" ]; then
    exec "$source_dir/tests/x_session.sh" --screen 1024x768x24 --dpi 96 -- "$0" "$@"
fi
source "$source_dir/tests/x_session.sh"
source "$source_dir/tests/window_layout.sh"
layout_load "$build/window-layout.txt"

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
for tool in "$wine" "$wineserver"; do
    [ -x "$tool" ] || { echo "test-windows: $tool is missing (scripts/install-deps windows)" >&2; exit 1; }
done
for tool in xdotool xwininfo xprop wmctrl import convert compare strings ctest cpack \
    rsvg-convert x86_64-w64-mingw32-objdump /usr/bin/python3 chattr lsattr mount umount; do
    command -v "$tool" >/dev/null ||
        { echo "test-windows: $tool is missing (scripts/install-deps windows)" >&2; exit 1; }
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
shots=$build/test-windows
scratch=$(mktemp -d)
rm -rf "$shots"
mkdir -p "$shots"
export WINEDEBUG=-all
# Wine's Mono and Gecko are not installed; without this a new prefix offers
# to download them. winemenubuilder would copy each Start menu shortcut into
# the host's own menus.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe="
# Where Wine would still write for the host's desktop, a scratch home.
export XDG_DATA_HOME=$scratch/xdg-data XDG_CONFIG_HOME=$scratch/xdg-config

passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...: one line per check, counted
    if "${@:2}"; then
        echo "test-windows: ok: $1"
        passed=$((passed + 1))
    else
        echo "test-windows: FAILED: $1" >&2
        failed=$((failed + 1))
    fi
}
give_up() {
    echo "test-windows: FAILED: $*" >&2
    failed=$((failed + 1))
    exit 1
}
stop_wineserver() {  # the current prefix's, if there is one
    [ -z "${WINEPREFIX:-}" ] || "$here/wine-run.sh" --stop
}
# as_root COMMAND...: chattr and mount, which need root
as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}
immutable=() small_disk=
finish() {
    local status=$?
    stop_wineserver
    [ ${#immutable[@]} -eq 0 ] || as_root chattr -i "${immutable[@]}" || true
    [ -z "$small_disk" ] || as_root umount "$small_disk" || true
    rm -rf "$scratch"
    echo "$passed passed, $failed failed"
    [ "$status" -eq 0 ] && [ "$failed" -eq 0 ] || exit 1
}
trap finish EXIT

new_prefix() {  # new_prefix NAME: a fresh Wine prefix, ready to use
    stop_wineserver
    export WINEPREFIX=$scratch/$1
    "$here/wine-run.sh" --setup || give_up "no Wine prefix at $WINEPREFIX"
    # Wine's own versions of Windows' fonts (Tahoma, MS Sans Serif, ...),
    # which Debian's Wine does not load from where it installs them.
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
}

# press WINDOW KEY: types a key into the window once it is active. With
# xdotool's --window, a key that closes the window it is sent to stays held
# down in the X server, and every window after it sees it held: the
# installer's wizard then ran through its pages by itself.
press() { timeout 10 xdotool windowactivate --sync "$1" key "$2"; }

# --- 1. the suites ---------------------------------------------------------
echo "test-windows: the model and window suites"
suite_prefix=$build/wine-prefix
# The suite's prefix, and those at_dpi.sh makes beside it for each DPI.
suite_prefixes() { echo "$suite_prefix"; ls -d "$suite_prefix"-*dpi 2>/dev/null || true; }
for prefix in $(suite_prefixes); do
    WINEPREFIX=$prefix stop_wineserver
    rm -rf "$prefix" "$prefix".*lock "$prefix".*log
done
# Set up before ctest, whose listing of the model's tests has a time limit.
WINEPREFIX=$suite_prefix "$here/wine-run.sh" --setup || give_up "no Wine prefix at $suite_prefix"
check "ctest --preset windows" bash -c "cd '$source_dir' && ctest --preset windows"
for prefix in $(suite_prefixes); do
    WINEPREFIX=$prefix stop_wineserver
done

# --- 2. the program file ---------------------------------------------------
check "driftdots.exe is a GUI program with its icon at 16, 24, 32, 48 and 256 px and version $version" \
    /usr/bin/python3 "$here/check_exe.py" "$build/driftdots.exe" "$version" 16 24 32 48 256 \
    --extract "$shots"
check "the installer is a GUI program with the same icons, and its version resource says \"driftdots $version Setup\"" \
    /usr/bin/python3 "$here/check_exe.py" "$installer" "$version" 16 24 32 48 256 \
    --description "driftdots $version Setup"

# --- 3. the program from the zip -------------------------------------------
new_prefix zip
unpacked=$scratch/unpacked
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")
program_dir=$(echo "$unpacked"/*/)
program_dir=${program_dir%/}
program=$program_dir/driftdots.exe

# The zip holds the program, the DLLs its import tables name (followed from
# it and from the two plugins Qt loads by name), and the licences.
listed=$(cd "$program_dir" && find . -type f | sed 's|^\./||' | sort)
echo "$listed" | sed 's/^/test-windows:   /'
dlls_needed() {
    local queue=(driftdots.exe platforms/qwindows.dll styles/qwindowsvistastyle.dll) seen=() name
    while [ ${#queue[@]} -gt 0 ]; do
        local file=${queue[0]}
        queue=("${queue[@]:1}")
        echo "$file"
        for name in $(x86_64-w64-mingw32-objdump -p "$program_dir/$file" |
            sed -n 's/^\s*DLL Name: //p'); do
            [ -f "$program_dir/$name" ] || continue
            [[ " ${seen[*]} " == *" $name "* ]] && continue
            seen+=("$name")
            queue+=("$name")
        done
    done
}
expected=$( (
    dlls_needed
    cd "$program_dir" && find licences -type f
) | sort -u)
check "the zip holds exactly the program, the DLLs it loads and the licences" \
    [ "$listed" = "$expected" ]
unstripped=$(for f in $(cd "$program_dir" && find . -name '*.exe' -o -name '*.dll'); do
    x86_64-w64-mingw32-objdump -h "$program_dir/$f" | grep -q '\.debug_' && echo "$f"
done || true)
check "every program file and DLL in the zip is stripped" [ -z "$unstripped" ]
for licence in LICENSE.txt Qt-LGPL-3.txt Qt-GPL-3.txt Qt-copyright.txt Qt-source.txt \
    GCC-runtime-copyright.txt mingw-w64-winpthreads-copyright.txt; do
    check "the zip ships licences/$licence" [ -s "$program_dir/licences/$licence" ]
done
check "Qt-source.txt names Debian's qt6-base source" \
    grep -q "Debian's qt6-base .* source package" "$program_dir/licences/Qt-source.txt"
check "GCC-runtime-copyright.txt holds the GCC Runtime Library Exception" \
    grep -q "GCC RUNTIME LIBRARY EXCEPTION" "$program_dir/licences/GCC-runtime-copyright.txt"
check "mingw-w64-winpthreads-copyright.txt covers winpthreads" \
    grep -q "winpthreads" "$program_dir/licences/mingw-w64-winpthreads-copyright.txt"

out=$("$wine" "$program" --version | tr -d '\r')
check "--version prints \"driftdots $version\"" [ "$out" = "driftdots $version" ]
out=$("$wine" "$program" --help | tr -d '\r')
check "--help prints the usage" grep -q '^Usage: driftdots' <<<"$out"
status=0
err=$("$wine" "$program" --no-such-option 2>&1 >/dev/null | tr -d '\r') || status=$?
check "an unknown option exits 2 and says so" \
    eval '[ "$status" -eq 2 ] && grep -q "Unknown option .no-such-option." <<<"$err"'

# Started as Explorer starts it, with no console and no standard handles,
# --version shows a message box.
"$wine" start /wait /unix "$program" --version &
box_starter=$!
box=$(timeout 30 xdotool search --sync --onlyvisible --name '^driftdots$' | head -n 1 || true)
check "--version without a console shows a message box" [ -n "$box" ]
if [ -n "$box" ]; then
    # Wine may replace the first window it maps with the finished box.
    sleep 1
    box=$(xdotool search --onlyvisible --name '^driftdots$' | tail -n 1 || true)
    import -window "$box" -frame "$shots/version-message-box.png" || true
    for _ in $(seq 20); do
        for id in $(xdotool search --onlyvisible --name '^driftdots$' 2>/dev/null); do
            press "$id" Return 2>/dev/null || true
        done
        sleep 0.5
        kill -0 "$box_starter" 2>/dev/null || break
    done
fi
check "the message box closes and the program exits 0" wait "$box_starter"

# wait_window PID: waits for the program's window; prints its id
wait_window() { x_session_wait_window Form1 60 "$1"; }
# ends PID: the process ends within 10 s
ends() {
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}
click() {  # click CONTROL: at the centre of its box in the layout
    local x y
    read -r x y < <(layout_centre "$1")
    xdotool mousemove --window "$window" "$x" "$y" click 1
    sleep 0.3
}
# The picture inside the canvas's 2 px frame, cropped from the client area,
# which is the window import takes.
read -r canvas_left canvas_top canvas_width canvas_height < <(layout_box Picture1)
canvas_crop=$((canvas_width - 4))x$((canvas_height - 4))+$((canvas_left + 2))+$((canvas_top + 2))
canvas() {  # canvas FILE: the picture inside the canvas's frame
    import -window "$window" "$scratch/window.png"
    convert "$scratch/window.png" -crop "$canvas_crop" +repage "$1"
}
ink() {  # ink FILE: how many pixels differ from the most common one
    local background
    background=$(convert "$1" -format %c histogram:info:- | sort -rn | head -n 1 |
        grep -o '#[0-9A-F]\{6\}')
    convert "$1" -fill black -opaque "$background" -fill white +opaque black \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}
same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }

# The pictures the window icon is made of, laid out as an icon theme for
# tests/install/icon_matches_theme.py: the two sizes Windows asks a window for.
icon_theme=$scratch/hicolor
for size in 16 32; do
    mkdir -p "$icon_theme/${size}x$size/apps"
    cp "$build/window/icon-png/driftdots-$size.png" "$icon_theme/${size}x$size/apps/driftdots.png"
done
mkdir -p "$icon_theme/scalable/apps"
cp "$source_dir/data/driftdots.svg" "$icon_theme/scalable/apps/driftdots.svg"

# run_program EXE NAME: starts the program, checks its window and behaviour,
# and closes it.
run_program() {
    local exe=$1 name=$2
    (cd "$(dirname "$exe")" && exec "$wine" "$exe") &
    local app=$!
    window=$(wait_window $app) || give_up "$name: no window titled Form1 appeared"
    sleep 1
    local geometry
    geometry=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    check "$name: Form1 opens with the layout's $(layout_size) client area (got $geometry)" \
        [ "$geometry" = "$(layout_size)" ]
    import -window "$window" -frame "$shots/$name-stopped.png"
    # Windows' title bar and taskbar take the window's 16 and 32 px icons,
    # which Wine hands on to X: they are the pictures drawn for those sizes.
    check "$name: the window carries the program's 16 and 32 px icons" bash -c \
        "xprop -id '$window' -notype 32c _NET_WM_ICON |
         /usr/bin/python3 '$source_dir/tests/install/icon_matches_theme.py' '$icon_theme' driftdots"

    canvas "$scratch/a.png"
    sleep 1
    canvas "$scratch/b.png"
    check "$name: stopped, the canvas stays still" same_picture "$scratch/a.png" "$scratch/b.png"

    click cmdStartStop
    sleep 1.5
    canvas "$scratch/c.png"
    sleep 0.6
    canvas "$scratch/d.png"
    check "$name: Start/Stop sets the dots moving" \
        eval '! same_picture "$scratch/a.png" "$scratch/c.png" && ! same_picture "$scratch/c.png" "$scratch/d.png"'

    # Without tails the canvas shows each dot once: eight more dots add
    # ink, even where some overlap.
    local before after
    before=$(ink "$scratch/d.png")
    for _ in 1 2 3 4 5 6 7 8; do click cmdAdd; done
    sleep 0.8
    canvas "$scratch/e.png"
    after=$(ink "$scratch/e.png")
    check "$name: \"+\" adds dots ($before px of dots before eight presses, $after after)" \
        [ "$after" -gt $((before + 150)) ]

    click Check1  # Tails
    sleep 3
    canvas "$scratch/f.png"
    check "$name: with Tails on, the dots leave trails ($(ink "$scratch/f.png") px)" \
        [ "$(ink "$scratch/f.png")" -gt $((after * 2)) ]
    import -window "$window" -frame "$shots/$name-running-tails.png"

    wmctrl -i -c "$window"
    check "$name: closing the window ends the program" ends $app
    check "$name: the program exits 0" wait $app
}

echo "test-windows: the program from the zip"
run_program "$program" zip
"$wineserver" -w

# --- 4. the installer ------------------------------------------------------
echo "test-windows: the installer"
new_prefix installer
"$wineserver" -w
# The small disk, a tmpfs on C:\small, there from the start; sized later.
small_disk=$WINEPREFIX/drive_c/small
mkdir "$small_disk"
as_root mount -t tmpfs -o "size=100m,uid=$(id -u),gid=$(id -g)" driftdots-small "$small_disk" ||
    { small_disk=; give_up "no tmpfs could be mounted on C:\\small"; }
# What the prefix holds before: its files (without the temporary ones) and
# its registry keys. Left out: the input devices Wine registers by itself
# (winebus and winehid, their device keys and the driver caches in
# windows/inf), in its own time: on a busy machine it did so only while the
# installer ran, long after the prefix was set up. No installer writes there.
snapshot() {
    (cd "$WINEPREFIX/drive_c" && find . -path ./windows/temp -prune -o \
        -path './users/*/Temp' -prune -o -print | grep -v '^\./windows/inf/.*\.pnf$' | sort)
    grep -h '^\[' "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" | sed 's/\] [0-9]*$/]/' |
        grep -v -E '^\[System\\\\CurrentControlSet\\\\(Enum|Control\\\\Class|Control\\\\DeviceClasses|Services\\\\wine)' |
        sort
}
snapshot >"$scratch/before"

installed="$WINEPREFIX/drive_c/Program Files/driftdots"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/driftdots"
files_in() { (cd "$1" 2>/dev/null && find . -type f | sed 's|^\./||' | sort) || true; }
# shortcut_to PATH: the Start menu shortcut starts the program at that
# Windows path (and shows its icon).
shortcut_to() {
    grep -qaF "$1" <(strings -a -el "$menu/driftdots.lnk" 2>/dev/null; strings -a "$menu/driftdots.lnk" 2>/dev/null)
}
# The entry among the installed programs: its values, without the time Wine
# stamps its key with; one of them, as system.reg writes it; how many entries
# bear the name, under any key.
entry() {
    awk '/^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\driftdots\]/ { on = 1; next }
         /^\[/ { on = 0 } on && NF && !/^#time=/' "$WINEPREFIX/system.reg"
}
value() { entry | sed -n "s/^\"$1\"=//p"; }
entries() {
    awk '/^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\/ { on = 1; next }
         /^\[/ { on = 0 } on && /^"DisplayName"="driftdots"$/ { n++ } END { print n + 0 }' \
        "$WINEPREFIX/system.reg"
}
# EstimatedSize as a number, and what it should be: the size in whole KB of
# the files in FOLDER, as Windows' list of installed programs shows it.
estimated_size() {
    local size
    size=$(value EstimatedSize)
    [[ $size == dword:* ]] && printf '%d\n' "0x${size#dword:}"
}
kb() { find "$1" -type f -printf '%s\n' | awk '{ s += $1 } END { print int(s / 1024) }'; }
# state FOLDER: what the user has of an installed copy: each file with its
# checksum, the Start menu folder's shortcuts and the entry.
state() {
    (cd "$1" 2>/dev/null && find . -type f -exec md5sum {} + | sort -k 2) || true
    ls "$menu" 2>/dev/null || true
    entry
}
# untouched FOLDER: the state, and what any rewrite changes: each file's
# and shortcut's change time, and the time Wine stamps the entry's key with.
untouched() {
    state "$1"
    find "$1" "$menu" -printf '%p %C@\n' 2>/dev/null | sort || true
    grep -A 1 '^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\driftdots\]' \
        "$WINEPREFIX/system.reg" || true
}
runs() {  # runs EXE: the program starts and answers --version
    [ "$("$wine" "$1" --version 2>/dev/null | tr -d '\r')" = "driftdots $version" ]
}

"$wine" "$installer" /S
"$wineserver" -w
check "the installer puts the zip's files under Program Files, with its uninstaller" \
    [ "$(files_in "$installed")" = "$(printf '%s\nUninstall.exe\n' "$listed" | sort)" ]
check "a Start menu shortcut to the program" [ -f "$menu/driftdots.lnk" ]
check "the shortcut points at the installed program (whose icon it shows)" \
    shortcut_to 'Program Files\driftdots\driftdots.exe'
entry | sed 's/^/test-windows:   /'
check "the installed-programs entry has the name" grep -q '^"DisplayName"="driftdots"' <(entry)
check "... the version" [ "$(value DisplayVersion)" = "\"$version\"" ]
check "... the publisher" [ "$(value Publisher)" = '"The driftdots developers"' ]
check "... the icon" grep -q '^"DisplayIcon"=".*driftdots.exe' <(entry)
check "... the uninstaller" grep -q '^"UninstallString"=".*Uninstall.exe' <(entry)
check "... the folder" [ "$(value InstallLocation)" = '"C:\\Program Files\\driftdots"' ]
check "... the size of the installed files, $(kb "$installed") KB (got $(estimated_size))" \
    [ "$(estimated_size)" = "$(kb "$installed")" ]

echo "test-windows: the installed program"
run_program "$installed/driftdots.exe" installed
"$wineserver" -w

# --- 5. installing over the installed copy --------------------------------
# The later version: the staged files packaged once more under a later
# version number, without the style plugin, so that the upgrade meets a file
# the installed version has and the later one has not. The program in it is
# this one; zlib packs it in a third of lzma's time.
later_version=$version.1
later_tree=$scratch/later/_CPack_Packages/win64/NSIS/driftdots-$later_version-win64
later=$scratch/later/driftdots-$later_version-win64.exe
echo 'file(REMOVE_RECURSE "${CPACK_TEMPORARY_DIRECTORY}/styles")' >"$scratch/later.cmake"
cpack --config "$build/CPackConfig.cmake" -G NSIS -B "$scratch/later" \
    -D CPACK_PACKAGE_VERSION="$later_version" -D CPACK_PACKAGE_FILE_NAME="driftdots-$later_version-win64" \
    -D CPACK_PRE_BUILD_SCRIPTS="$scratch/later.cmake" -D CPACK_NSIS_COMPRESSOR=zlib \
    >"$scratch/later.log" 2>&1 || { cat "$scratch/later.log" >&2; give_up "cpack made no later version"; }
[ -f "$later" ] && [ -f "$later_tree/driftdots.exe" ] && [ ! -e "$later_tree/styles" ] ||
    give_up "the later version is not as this test needs it"
state "$installed" >"$scratch/installed"
untouched "$installed" >"$scratch/untouched"
# kept FOLDER: the copy there is as it was when untouched last looked.
kept() { [ "$(untouched "$1")" = "$(cat "$scratch/untouched")" ]; }
# exits STATUS COMMAND...: COMMAND exits with STATUS (the installer's own
# exit status: 3 running, 4 a file that cannot be written, 5 no space).
exits() {
    local status=0
    "${@:2}" || status=$?
    [ "$status" = "$1" ] || { echo "test-windows:   exit status $status, not $1" >&2; return 1; }
}

# The wizard, driven as a user drives it.
# shot WINDOW FILE [-frame]: a screenshot; import asks for a click instead
# when the window has gone, hence the timeout.
shot() { timeout 10 import -window "$1" "${@:3}" "$2" 2>/dev/null; }
title() { echo "^driftdots ${1//./\\.} $2 ?\$"; }  # title VERSION Setup|Uninstall
# setup_window TITLE [ID...]: waits for a window so titled other than those
# (the wizard, then a message box) that stays up; prints its id.
setup_window() {
    local id last=
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null |
            while read -r w; do [[ " ${*:2} " == *" $w "* ]] || echo "$w"; done | tail -n 1)
        [ -n "$id" ] && [ "$id" = "$last" ] && { echo "$id"; return 0; }
        last=$id
        sleep 0.2
    done
    return 1
}
# page WINDOW FILE: the wizard's page once it has stopped changing
page() {
    shot "$1" "$scratch/page.png" || return 1
    for _ in $(seq 30); do
        sleep 0.3
        shot "$1" "$2" || return 1
        same_picture "$scratch/page.png" "$2" && return 0
        cp "$2" "$scratch/page.png"
    done
    return 1
}
# open_wizard TITLE EXE: starts it as Explorer would; sets setup (its
# process) and wizard (its window, on its first page).
open_wizard() {
    "$wine" "$2" >/dev/null 2>&1 &
    setup=$!
    wizard=$(setup_window "$1") || return 1
    timeout 10 xdotool windowactivate --sync "$wizard" || true
    turned=0
    page "$wizard" "$scratch/page-0.png" || true
}
# turn_page: Return, then waits for a page other than the one shown
turn_page() {
    press "$wizard" Return || return 1
    for _ in $(seq 20); do
        page "$wizard" "$scratch/page-$((turned + 1)).png" || return 1
        if ! same_picture "$scratch/page-$turned.png" "$scratch/page-$((turned + 1)).png"; then
            turned=$((turned + 1))
            return 0
        fi
    done
    return 1
}
# answer WINDOW KEY TITLE FILE: a message box of the wizard's, screenshot to
# FILE and answered with KEY; fails where none comes.
answer() {
    local box
    box=$(setup_window "$3" "$1") || return 1
    shot "$box" "$shots/$4" -frame || true
    press "$box" "$2" || true
}
# quit_wizard: Cancel on the page shown, and Yes to quitting
quit_wizard() {
    press "$wizard" Escape || true
    answer "$wizard" Return "$(title "$1" Setup)" "$2"
    ends "$setup" || { "$wineserver" -k; return 1; }
}

echo "test-windows: the installer over the installed copy, cancelled"
opened=yes
open_wizard "$(title "$version" Setup)" "$installer" || opened=no
check "the installer's wizard appears, titled \"driftdots $version Setup\"" [ $opened = yes ]
[ $opened = yes ] || give_up "no wizard to drive"
for name in welcome licence folder start-menu; do
    shot "$wizard" "$shots/installer-$name.png" -frame || break
    [ $name = start-menu ] && break
    turn_page || break
done
check "Return goes through the wizard: welcome, licence, folder, Start menu ($turned of 3 pages turned)" \
    [ "$turned" = 3 ]
# Cancel on the last page before the install starts, and quit.
press "$wizard" Escape || true
check "Cancel asks whether to quit" answer "$wizard" Return "$(title "$version" Setup)" installer-quit.png
check "confirming ends the installer" ends $setup
ends $setup || "$wineserver" -k
"$wineserver" -w
check "the cancelled installer leaves the installed copy untouched: its files, shortcut and entry" \
    kept "$installed"
check "... and the program runs" runs "$installed/driftdots.exe"

echo "test-windows: the later version's installer while the program runs"
untouched "$installed" >"$scratch/untouched"
(cd "$installed" && exec "$wine" "$installed/driftdots.exe") &
app=$!
window=$(wait_window $app) || give_up "installed: no window titled Form1 appeared"
# Silent, the question whether to retry gets its default answer, Cancel.
check "an install while the program runs stops, with exit status 3 (running)" exits 3 "$wine" "$later" /S
check "... before it touches anything" kept "$installed"
wmctrl -i -c "$window"
wait $app || true
"$wineserver" -w

echo "test-windows: the later version over a file that cannot be written"
unwritable=$installed/platforms/qwindows.dll
as_root chattr +i "$unwritable" || give_up "chattr +i failed on $unwritable"
immutable+=("$unwritable")
# chattr changed the file's change time.
untouched "$installed" >"$scratch/untouched"
check "a silent install stops, with exit status 4 (a file that cannot be written), not 3" \
    exits 4 "$wine" "$later" /S
check "... before it touches anything" kept "$installed"
open_wizard "$(title "$later_version" Setup)" "$later" || give_up "the later version's wizard did not appear"
while [ "$turned" -lt 4 ] && turn_page; do :; done
check "in the wizard, Install meets the file that cannot be written: a message box, whose Cancel stops it" \
    answer "$wizard" Escape "$(title "$later_version" Setup)" installer-unwritable.png
page "$wizard" "$scratch/page.png" && cp "$scratch/page.png" "$shots/installer-stopped.png"
press "$wizard" Return || true
ends $setup || "$wineserver" -k
"$wineserver" -w
check "... and the installed copy is untouched" kept "$installed"
# The uninstaller works in its folder when _?= names it, and then waits and
# gives its exit status; like /D=, _?= is read to the end of the command
# line, unquoted, which Wine joins from these two arguments.
check "the silent uninstaller over that file stops, with exit status 4" \
    exits 4 "$wine" "$installed/Uninstall.exe" /S '_?=C:\Program' 'Files\driftdots'
check "... and removes nothing" kept "$installed"
as_root chattr -i "$unwritable" && immutable=()
check "... and the program runs" runs "$installed/driftdots.exe"

echo "test-windows: the same version again, over a copy missing a file and its shortcut"
rm "$installed/licences/LICENSE.txt" "$menu/driftdots.lnk"
"$wine" "$installer" /S
"$wineserver" -w
check "a same-version reinstall puts back what was missing and leaves the rest as it was" \
    [ "$(state "$installed")" = "$(cat "$scratch/installed")" ]
check "... with one installed-programs entry" [ "$(entries)" = 1 ]

echo "test-windows: the same version into another folder, on a small disk"
moved=$small_disk/driftdots
"$wine" "$installer" /S '/D=C:\small\driftdots'
"$wineserver" -w
check "installed into another folder, the copy moves: its files in C:\\small\\driftdots, none left in Program Files" \
    eval '[ "$(files_in "$moved")" = "$(printf "%s\nUninstall.exe\n" "$listed" | sort)" ] && [ ! -e "$installed" ]'
check "... the entry names that folder" [ "$(value InstallLocation)" = '"C:\\small\\driftdots"' ]

# A file of the user's own in the copy's folder, which no upgrade may take.
echo "my notes" >"$moved/licences/my-notes.txt"
# What the later version takes on that disk: each file in whole 4 KB pages,
# the uninstaller as large as the one installed.
blocks() { awk '{ kb += int(($1 + 4095) / 4096) * 4 } END { print kb }'; }
need=$( (find "$later_tree" -type f -printf '%s\n'; stat -c %s "$moved/Uninstall.exe") | blocks)
used=$(df -k --output=used "$small_disk" | tail -n 1)
echo "test-windows: the small disk: $used KB used, $need KB more for the later version"
resize_small() { as_root mount -o "remount,size=$1k" "$small_disk"; }
untouched "$moved" >"$scratch/untouched"

echo "test-windows: the later version on that disk with 256 KB too little free"
resize_small $((used + need - 256)) || give_up "the small disk could not be resized"
check "a silent upgrade stops, with exit status 5 (no space)" exits 5 "$wine" "$later" /S
check "... before it touches anything" kept "$moved"
open_wizard "$(title "$later_version" Setup)" "$later" || give_up "the later version's wizard did not appear"
turn_page && turn_page
shot "$wizard" "$shots/installer-folder-full.png" -frame || true
press "$wizard" Return || true
sleep 1
page "$wizard" "$scratch/page-after.png" || true
# The page's heading, above the folder's field and its blinking caret.
heading() { convert "$1" -crop x56+0+0 +repage "$2"; }
check "the wizard's folder page refuses it: Next does not turn the page ($turned pages turned first)" \
    eval '[ "$turned" = 2 ] && heading "$scratch/page-2.png" "$scratch/a.png" &&
        heading "$scratch/page-after.png" "$scratch/b.png" && same_picture "$scratch/a.png" "$scratch/b.png"'
check "... and Cancel ends the wizard" quit_wizard "$later_version" installer-quit-full.png
"$wineserver" -w
check "... leaving the installed copy untouched" kept "$moved"
check "... and the program runs" runs "$moved/driftdots.exe"

echo "test-windows: an upgrade to $later_version with 256 KB to spare"
resize_small $((used + need + 256)) || give_up "the small disk could not be resized"
"$wine" "$later" /S
"$wineserver" -w
check "the upgrade replaces the copy in its folder with exactly the later version's files, and the user's own file" \
    eval '[ "$(files_in "$moved")" = "$( (files_in "$later_tree"; echo Uninstall.exe; echo licences/my-notes.txt) | sort)" ] && [ ! -e "$installed" ]'
check "... the user's file as it was" [ "$(cat "$moved/licences/my-notes.txt")" = "my notes" ]
check "... and nothing else on the disk" [ "$(ls "$small_disk")" = driftdots ]
check "... one installed-programs entry" [ "$(entries)" = 1 ]
check "... the version $later_version" [ "$(value DisplayVersion)" = "\"$later_version\"" ]
check "... the size of the files now installed, $(kb "$moved") KB (got $(estimated_size))" \
    [ "$(estimated_size)" = "$(kb "$moved")" ]
check "... a shortcut to the program there" shortcut_to 'C:\small\driftdots\driftdots.exe'
check "... and the program runs" runs "$moved/driftdots.exe"
resize_small 102400 || give_up "the small disk could not be resized"
rm "$moved/licences/my-notes.txt"

echo "test-windows: back to $version, silent"
"$wine" "$installer" /S
"$wineserver" -w
check "a silent downgrade is done as asked: $version's files, and its version in the entry" \
    eval '[ "$(files_in "$moved")" = "$(printf "%s\nUninstall.exe\n" "$listed" | sort)" ] && [ "$(value DisplayVersion)" = "\"$version\"" ]'

echo "test-windows: the upgrade through the whole wizard"
open_wizard "$(title "$later_version" Setup)" "$later" || give_up "the later version's wizard did not appear"
while [ "$turned" -lt 4 ] && turn_page; do :; done
# The finish page comes once the files are in place.
for _ in $(seq 150); do
    [ "$(files_in "$moved")" = "$( (files_in "$later_tree"; echo Uninstall.exe) | sort)" ] &&
        [ "$(ls "$small_disk")" = driftdots ] && break
    sleep 0.2
done
page "$wizard" "$scratch/finish.png" || true
shot "$wizard" "$shots/installer-finish.png" -frame || true
press "$wizard" Return || true
check "the finish page's Return ends the wizard" ends $setup
window=$(x_session_wait_window Form1 30) || true
check "... and runs the program, checked there by default" [ -n "$window" ]
if [ -n "$window" ]; then
    wmctrl -i -c "$window"
fi
"$wineserver" -w
check "... the version $later_version installed" [ "$(value DisplayVersion)" = "\"$later_version\"" ]

echo "test-windows: the older version's wizard over the later one"
untouched "$moved" >"$scratch/untouched"
"$wine" "$installer" >/dev/null 2>&1 &
setup=$!
check "the older version asks before it replaces the later one; No ends it" \
    eval 'answer "" n "$(title "$version" Setup)" installer-downgrade.png && ends $setup'
"$wineserver" -w
check "... leaving the later version untouched" kept "$moved"

echo "test-windows: the uninstaller while the program runs"
(cd "$moved" && exec "$wine" "$moved/driftdots.exe") &
app=$!
window=$(wait_window $app) || give_up "installed: no window titled Form1 appeared"
check "a silent uninstall stops, with exit status 3 (running)" \
    exits 3 "$wine" "$moved/Uninstall.exe" /S '_?=C:\small\driftdots'
check "... and removes nothing" kept "$moved"
# The uninstaller copies itself to a temporary folder, whose copy shows the
# wizard.
open_wizard "$(title "$later_version" Uninstall)" "$moved/Uninstall.exe" ||
    give_up "the uninstaller's wizard did not appear"
shot "$wizard" "$shots/uninstaller-confirm.png" -frame || true
press "$wizard" Return || true
check "in the wizard, Uninstall asks for the program to be closed; Cancel stops it" \
    answer "$wizard" Escape "$(title "$later_version" Uninstall)" uninstaller-running.png
page "$wizard" "$scratch/page.png" && cp "$scratch/page.png" "$shots/uninstaller-stopped.png"
wmctrl -i -c "$wizard" || true
wmctrl -i -c "$window"
wait $app || true
"$wineserver" -w
check "... and removes nothing" kept "$moved"

"$wine" "$moved/Uninstall.exe" /S
# The uninstaller copies itself to a temporary folder and returns at once;
# its copy does the work.
"$wineserver" -w
snapshot >"$scratch/after"
# Only what was added counts: Wine itself drops a volatile key or two.
left=$(comm -13 "$scratch/before" "$scratch/after")
[ -z "$left" ] || echo "$left" | sed 's/^/test-windows:   left: /'
check "the silent uninstall leaves no file, shortcut or registry key behind" [ -z "$left" ]
named=$(grep -i -n driftdots "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" || true)
[ -z "$named" ] || echo "$named" | sed 's/^/test-windows:   left: /'
check "no registry value names driftdots any more" [ -z "$named" ]
