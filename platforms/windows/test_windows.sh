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
#      entry, and the installed program; the folders it refuses (a drive's
#      root, a quoted /D=, one character too long a path) and a read-only
#      disk, silent and in the wizard;
#   5. installing over the installed copy: the wizard, cancelled on its last
#      page; a later version's install while the program runs, and over a
#      file that cannot be written (chattr +i), in the wizard and silent,
#      and the uninstaller over that file; the same version again; an
#      upgrade over a damaged uninstaller; the copy moved into a folder of
#      the longest path allowed, then onto a small disk (a tmpfs), where a
#      later version does not fit beside it, silent and on the wizard's
#      folder page, then does with little to spare; a downgrade, silent,
#      and asked in the wizard; an upgrade through the whole wizard, whose
#      finish page runs the program; the uninstaller while the program
#      runs, silent and in the wizard;
#   6. interrupted: installs, upgrades, downgrades and an uninstall killed
#      at each moment (strace holds Wine's server at a file's system call),
#      each followed by the next run of the installer or the uninstaller;
#      an install into another folder killed while it removes the old copy;
#      the uninstaller and other installs while one runs;
#   7. a folder holding the user's documents: an install refused there over
#      a file of the user's with one of driftdots's names, then an install,
#      an upgrade killed half-way and finished, and a silent uninstall that
#      leaves the user's files as they were, and nothing else behind.
#   The later version is packaged for the test from the same files.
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
    rsvg-convert x86_64-w64-mingw32-objdump /usr/bin/python3 chattr lsattr mount umount strace; do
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
# settle: ends the prefix's Wine processes, their work done, and with them
# its server, which writes out the registry that the checks read: at once,
# where waiting for the server to end (-w) takes 2 s more.
settle() { "$wineserver" -k 2>/dev/null || true; }
# as_root COMMAND...: chattr and mount, which need root
as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}
immutable=() small_disk=
finish() {
    local status=$?
    [ -z "${tracer:-}" ] || kill "$tracer" 2>/dev/null || true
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
# A user's documents, a real folder here (a new prefix links Documents to
# the host's home): a letter, which cannot be written, a photo, and a file
# of the user's in a folder of the name one of driftdots's folders has.
documents=$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/Documents
rm "$documents"
mkdir -p "$documents/photos" "$documents/licences"
echo "Dear reader," >"$documents/letter.txt"
head -c 3000 /dev/urandom >"$documents/photos/beach.jpg"
echo "my own notes" >"$documents/licences/notes.txt"
as_root chattr +i "$documents/letter.txt" || give_up "chattr +i failed on the user's letter"
immutable+=("$documents/letter.txt")
users_files() { (cd "$documents" && find . \( -type f -o -type d \) -printf '%i %p\n' | sort -k 2) }
users_files >"$scratch/users-files"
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
# nothing_left: the prefix holds what it held before anything was installed;
# what was added is named.
nothing_left() {
    local left
    snapshot >"$scratch/after"
    # Only what was added counts: Wine itself drops a volatile key or two.
    left=$(comm -13 "$scratch/before" "$scratch/after")
    [ -z "$left" ] || { echo "$left" | sed 's/^/test-windows:   left: /' >&2; return 1; }
}

installed="$WINEPREFIX/drive_c/Program Files/driftdots"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/driftdots"
uninstaller="Uninstall driftdots.exe"
list=driftdots-files.txt
files_in() { (cd "$1" 2>/dev/null && find . -type f | sed 's|^\./||' | sort) || true; }
# named_in FOLDER: the files the list there names, as files_in writes them.
named_in() { tr -d '\r' <"$1/$list" 2>/dev/null | tail -n +2 | tr '\\' / | sort; }
# winpath FOLDER: a folder of the prefix's C: drive as Windows names it
winpath() {
    local path=${1#"$WINEPREFIX/drive_c/"}
    printf 'C:\\%s' "${path//\//\\}"
}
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
# reg_string TEXT: TEXT as system.reg writes a string value
reg_string() {
    local text=${1//\\/\\\\}
    echo "\"${text//\"/\\\"}\""
}
# The installer's journal: the values it keeps while a run is under way.
journal() {
    awk '/^\[Software\\\\The driftdots developers\\\\driftdots\]/ { on = 1; next }
         /^\[/ { on = 0 } on && NF && !/^#time=/ && !/^@=/' "$WINEPREFIX/system.reg"
}
# EstimatedSize as a number, and what it should be: the size in whole KB of
# the files that FOLDER's list names, as Windows' list of installed
# programs shows it.
estimated_size() {
    local size
    size=$(value EstimatedSize)
    [[ $size == dword:* ]] && printf '%d\n' "0x${size#dword:}"
}
kb_listed() {
    named_in "$1" | (cd "$1" && xargs -r -d '\n' stat -c %s) | awk '{ s += $1 } END { print int(s / 1024) }'
}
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
# The files of each version as CPack staged them for its installer (the list
# among them), by version; the later version's are packaged below.
package_tree=$build/_CPack_Packages/win64/NSIS/driftdots-$version-win64
[ -f "$package_tree/$list" ] || give_up "no staged files at $package_tree"
later_version=$version.1
later_tree=$scratch/later/_CPack_Packages/win64/NSIS/driftdots-$later_version-win64
tree_of() { if [ "$1" = "$version" ]; then echo "$package_tree"; else echo "$later_tree"; fi; }
# whole VERSION FOLDER: FOLDER holds the copy of VERSION, whole: its list
# names that version and exactly its package's files and the uninstaller,
# each there with the package's bytes; nothing is left beside it; the entry
# (version, folder, the size of those files) and the shortcut name it; and
# the journal is empty (unless journal_left is set). Says what does not
# hold.
whole() {
    local tree problems=
    tree=$(tree_of "$1")
    [ "$(head -n 1 "$2/$list" 2>/dev/null | tr -d '\r')" = "driftdots $1" ] || problems+=" the list's version,"
    [ "$(named_in "$2")" = "$( (files_in "$tree"; echo "$uninstaller") | sort)" ] || problems+=" the list,"
    (cd "$tree" && find . -type f -exec md5sum {} +) | (cd "$2" && md5sum --quiet -c - >/dev/null 2>&1) ||
        problems+=" the files,"
    [ -s "$2/$uninstaller" ] || problems+=" the uninstaller,"
    [ ! -e "$2.driftdots-new" ] && [ ! -e "$2.driftdots-old" ] || problems+=" what is beside it,"
    [ "$(value DisplayVersion)" = "\"$1\"" ] || problems+=" the entry's version,"
    [ "$(value InstallLocation)" = "$(reg_string "$(winpath "$2")")" ] || problems+=" the entry's folder,"
    [ "$(estimated_size)" = "$(kb_listed "$2")" ] || problems+=" the entry's size,"
    [ "$(entries)" = 1 ] || problems+=" one entry,"
    shortcut_to "$(winpath "$2")\\driftdots.exe" || problems+=" the shortcut,"
    [ -n "${journal_left:-}" ] || [ -z "$(journal)" ] || problems+=" the journal,"
    [ -z "$problems" ] || { echo "test-windows:   not whole:${problems%,}" >&2; return 1; }
}

"$wine" "$installer" /S
settle
check "the installer puts the zip's files under Program Files, with its uninstaller and the list of its files" \
    [ "$(files_in "$installed")" = "$(printf '%s\n' "$listed" "$uninstaller" "$list" | sort)" ]
check "a Start menu shortcut to the program" [ -f "$menu/driftdots.lnk" ]
check "the shortcut points at the installed program (whose icon it shows)" \
    shortcut_to 'Program Files\driftdots\driftdots.exe'
entry | sed 's/^/test-windows:   /'
check "the installed-programs entry has the name" grep -q '^"DisplayName"="driftdots"' <(entry)
check "... the version" [ "$(value DisplayVersion)" = "\"$version\"" ]
check "... the publisher" [ "$(value Publisher)" = '"The driftdots developers"' ]
check "... the icon" grep -q '^"DisplayIcon"=".*driftdots.exe' <(entry)
check "... the uninstaller" [ "$(value UninstallString)" = \
    "$(reg_string '"C:\Program Files\driftdots\Uninstall driftdots.exe"')" ]
check "... the uninstaller's silent command" [ "$(value QuietUninstallString)" = \
    "$(reg_string '"C:\Program Files\driftdots\Uninstall driftdots.exe" /S')" ]
check "... the folder" [ "$(value InstallLocation)" = '"C:\\Program Files\\driftdots"' ]
check "... the size of the installed files, $(kb_listed "$installed") KB (got $(estimated_size))" \
    [ "$(estimated_size)" = "$(kb_listed "$installed")" ]
check "... and the copy is whole" whole "$version" "$installed"

echo "test-windows: the installed program"
run_program "$installed/driftdots.exe" installed
settle

# exits STATUS COMMAND...: COMMAND exits with STATUS (the installer's own
# exit status, listed in docs/windows.md).
exits() {
    local status=0
    "${@:2}" || status=$?
    [ "$status" = "$1" ] || { echo "test-windows:   exit status $status, not $1" >&2; return 1; }
}
untouched "$installed" >"$scratch/untouched"
# kept FOLDER: the copy there is as it was when untouched last looked.
kept() { [ "$(untouched "$1")" = "$(cat "$scratch/untouched")" ]; }

echo "test-windows: folders the installer refuses"
# The longest path the installer writes: a file, or a folder with room for
# an 8.3 name, in the staging folder beside the folder (14 characters
# more), within Windows' 259 characters.
longest=$(named_in "$installed" | awk '{ n = length($0); if (n > m) m = n
    if (sub("/[^/]*$", "")) { n = length($0) + 12; if (n > m) m = n } } END { print m }')
limit=$((259 - 1 - 14 - longest))
folder_of() { printf 'C:\\%s' "$(head -c $(($1 - 3)) /dev/zero | tr '\0' l)"; }
check "/D=C:\\, a drive's top folder, is refused, with exit status 8" exits 8 "$wine" "$installer" /S '/D=C:\'
# Wine quotes an argument that holds a space, as Windows' shell would.
check "a quoted /D= is refused, with exit status 8" exits 8 "$wine" "$installer" /S '/D=C:\My Apps\driftdots'
check "a folder of $((limit + 1)) characters, one too long for the paths in its staging folder, is refused, with exit status 8" \
    exits 8 "$wine" "$installer" /S "/D=$(folder_of $((limit + 1)))"
as_root mount -o remount,ro "$small_disk" || give_up "the small disk could not be made read-only"
check "onto a read-only disk, an install stops, with exit status 4, as for a file that cannot be written" \
    exits 4 "$wine" "$installer" /S '/D=C:\small\driftdots'
settle
check "... and the refusals change nothing" kept "$installed"
check "... nor leave anything anywhere" \
    eval '[ -z "$(ls "$small_disk")" ] && [ ! -e "$WINEPREFIX/drive_c/$(folder_of $((limit + 1)) | cut -c 4-)" ]'
# The later version: the staged files packaged once more under a later
# version number, without the style plugin and with a file in a folder of
# its own, so that an upgrade meets a file and a folder that only the
# installed version has, and others only the later one has. The program in
# it is this one; zlib packs it in a third of lzma's time.
later=$scratch/later/driftdots-$later_version-win64.exe
cat >"$scratch/later.cmake" <<'EOF'
file(REMOVE_RECURSE "${CPACK_TEMPORARY_DIRECTORY}/styles")
file(WRITE "${CPACK_TEMPORARY_DIRECTORY}/extras/later.txt" "only in the later version\n")
EOF
cpack --config "$build/CPackConfig.cmake" -G NSIS -B "$scratch/later" \
    -D CPACK_PACKAGE_VERSION="$later_version" -D CPACK_PACKAGE_FILE_NAME="driftdots-$later_version-win64" \
    -D CPACK_PRE_BUILD_SCRIPTS="$scratch/later.cmake;$here/FileList.cmake" -D CPACK_NSIS_COMPRESSOR=zlib \
    >"$scratch/later.log" 2>&1 || { cat "$scratch/later.log" >&2; give_up "cpack made no later version"; }
[ -f "$later" ] && [ -f "$later_tree/extras/later.txt" ] && [ ! -e "$later_tree/styles" ] &&
    grep -q '^extras\\later.txt' "$later_tree/$list" || give_up "the later version is not as this test needs it"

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
# open_wizard TITLE EXE [ARGUMENT...]: starts it as Explorer would; sets
# setup (its process) and wizard (its window, on its first page). Wine
# writes the text of each message box it shows to the file said reads.
open_wizard() {
    WINEDEBUG=trace+msgbox "$wine" "${@:2}" >/dev/null 2>"$scratch/messages" &
    setup=$!
    wizard=$(setup_window "$1") || return 1
    timeout 10 xdotool windowactivate --sync "$wizard" || true
    turned=0
    page "$wizard" "$scratch/page-0.png" || true
}
# said TEXT: the wizard's message boxes said TEXT, with their line ends as
# Wine's trace writes them.
said() { grep -F -q "$1" <(sed -n 's/^.*trace:msgbox:MSGBOX_OnInit L"//p' "$scratch/messages" | sed 's/\\\\/\\/g'); }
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
# stopped_in_wizard VERSION EXE [ARGUMENT...]: the wizard, through its pages
# to Install, which meets a message box (screenshot to shot_name); Cancel
# stops it there.
stopped_in_wizard() {
    open_wizard "$(title "$1" Setup)" "${@:2}" || return 1
    while [ "$turned" -lt 3 ] && turn_page; do :; done
    answer "$wizard" Escape "$(title "$1" Setup)" "$shot_name"
    page "$wizard" "$scratch/page.png" && cp "$scratch/page.png" "$shots/${shot_name%.png}-stopped.png"
    press "$wizard" Return || true
    ends $setup || "$wineserver" -k
    settle
}
shot_name="installer-read-only.png"
stopped_in_wizard "$version" "$installer" '/D=C:\small\driftdots'
check "... in the wizard, Install says so in those words: \"C:\\small cannot be written: it is read-only, or open in another program.\"" \
    said 'C:\small cannot be written: it is read-only, or open in another program.'
as_root mount -o remount,rw "$small_disk" || give_up "the small disk could not be made writable again"

# --- 5. installing over the installed copy --------------------------------
echo "test-windows: the installer over the installed copy, cancelled"
state "$installed" >"$scratch/installed"
opened=yes
open_wizard "$(title "$version" Setup)" "$installer" || opened=no
check "the installer's wizard appears, titled \"driftdots $version Setup\"" [ $opened = yes ]
[ $opened = yes ] || give_up "no wizard to drive"
for name in welcome licence folder; do
    shot "$wizard" "$shots/installer-$name.png" -frame || break
    [ $name = folder ] && break
    turn_page || break
done
check "Return goes through the wizard: welcome, licence, folder ($turned of 2 pages turned)" \
    [ "$turned" = 2 ]
# Cancel on the last page before the install starts, and quit.
press "$wizard" Escape || true
check "Cancel asks whether to quit" answer "$wizard" Return "$(title "$version" Setup)" installer-quit.png
check "confirming ends the installer" ends $setup
ends $setup || "$wineserver" -k
settle
check "the cancelled installer leaves the installed copy untouched: its files, shortcut and entry" \
    kept "$installed"
check "... and the program runs" runs "$installed/driftdots.exe"

echo "test-windows: the later version's installer while the program runs"
(cd "$installed" && exec "$wine" "$installed/driftdots.exe") &
app=$!
window=$(wait_window $app) || give_up "installed: no window titled Form1 appeared"
# Silent, the question whether to retry gets its default answer, Cancel.
check "an install while the program runs stops, with exit status 3 (running)" exits 3 "$wine" "$later" /S
check "... before it touches anything" kept "$installed"
wmctrl -i -c "$window"
wait $app || true
settle

echo "test-windows: the later version over a file that cannot be written"
unwritable=$installed/platforms/qwindows.dll
as_root chattr +i "$unwritable" || give_up "chattr +i failed on $unwritable"
immutable+=("$unwritable")
# chattr changed the file's change time.
untouched "$installed" >"$scratch/untouched"
check "a silent install stops, with exit status 4 (a file that cannot be written), not 3" \
    exits 4 "$wine" "$later" /S
check "... before it touches anything" kept "$installed"
shot_name="installer-unwritable.png"
stopped_in_wizard "$later_version" "$later"
check "in the wizard, Install meets the file, and says so in the words for a read-only disk" \
    said 'C:\Program Files\driftdots\platforms\qwindows.dll cannot be written: it is read-only, or open in another program.'
check "... and the installed copy is untouched" kept "$installed"
# The uninstaller works in its folder when _?= names it, and then waits and
# gives its exit status; like /D=, _?= is read to the end of the command
# line, unquoted, which Wine joins from these two arguments.
check "the silent uninstaller over that file stops, with exit status 4" \
    exits 4 "$wine" "$installed/$uninstaller" /S '_?=C:\Program' 'Files\driftdots'
check "... and removes nothing" kept "$installed"
as_root chattr -i "$unwritable" && unset 'immutable[-1]'
check "... and the program runs" runs "$installed/driftdots.exe"

echo "test-windows: the same version again, over a copy missing a file and its shortcut"
rm "$installed/licences/LICENSE.txt" "$menu/driftdots.lnk"
"$wine" "$installer" /S
settle
check "a same-version reinstall puts back what was missing and leaves the rest as it was" \
    [ "$(state "$installed")" = "$(cat "$scratch/installed")" ]
check "... with one installed-programs entry" [ "$(entries)" = 1 ]

echo "test-windows: an upgrade that cannot move a file half-way"
# A folder whose entries cannot change: its file can be written, so the
# checks pass, but not moved, so the install stops half-way through.
as_root chattr +i "$installed/platforms" || give_up "chattr +i failed on $installed/platforms"
immutable+=("$installed/platforms")
check "the later version's install stops, with exit status 4" exits 4 "$wine" "$later" /S
settle
check "... and puts back the installed copy as it was: $version whole, nothing of the later one left" \
    eval 'whole "$version" "$installed" && [ "$(state "$installed")" = "$(cat "$scratch/installed")" ]'
as_root chattr -i "$installed/platforms" && unset 'immutable[-1]'

echo "test-windows: an upgrade over a damaged uninstaller"
head -c 1000 "$package_tree/driftdots.exe" >"$installed/$uninstaller"
check "an upgrade over a copy whose uninstaller is damaged exits 0" exits 0 "$wine" "$later" /S
settle
check "... and leaves the later version whole, none of the old copy's files (its style plugin) left" \
    eval 'whole "$later_version" "$installed" && [ ! -e "$installed/styles" ]'
"$wine" "$installer" /S
settle

echo "test-windows: a copy that has lost its list of files"
rm "$installed/$list"
untouched "$installed" >"$scratch/untouched"
check "an install over it is refused, with exit status 8, since it cannot tell the copy's files from others" \
    exits 8 "$wine" "$installer" /S
settle
check "... and changes nothing" kept "$installed"
check "its uninstaller, in its folder (_?=), removes it by the list it holds itself, and exits 0" \
    exits 0 "$wine" "$installed/$uninstaller" /S '_?=C:\Program' 'Files\driftdots'
settle
check "... leaving only itself and a list that names it, and no entry" \
    eval '[ "$(files_in "$installed")" = "$(printf "%s\n" "$uninstaller" "$list" | sort)" ] && [ "$(entries)" = 0 ]'
"$wine" "$installer" /S
settle
check "an install over what it left leaves $version whole" whole "$version" "$installed"

echo "test-windows: the same version into a folder at the longest allowed path"
long_folder=$(folder_of "$limit")
long=$WINEPREFIX/drive_c/${long_folder#C:\\}
"$wine" "$installer" /S "/D=$long_folder"
settle
check "a folder of $limit characters takes it, and the copy moves there, none of it left in Program Files" \
    eval 'whole "$version" "$long" && [ ! -e "$installed" ]'

echo "test-windows: the same version into another folder, on a small disk"
moved=$small_disk/driftdots
"$wine" "$installer" /S '/D=C:\small\driftdots'
settle
check "installed into another folder, the copy moves: whole in C:\\small\\driftdots, none of it left where it was" \
    eval 'whole "$version" "$moved" && [ ! -e "$long" ]'

# A file of the user's own in the copy's folder, which no upgrade may take.
echo "my notes" >"$moved/licences/my-notes.txt"
# What the later version takes on that disk: each file in whole 4 KB pages,
# the uninstaller as large as the one installed.
blocks() { awk '{ kb += int(($1 + 4095) / 4096) * 4 } END { print kb }'; }
need=$( (find "$later_tree" -type f -printf '%s\n'; stat -c %s "$moved/$uninstaller") | blocks)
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
settle
check "... leaving the installed copy untouched" kept "$moved"
check "... and the program runs" runs "$moved/driftdots.exe"

echo "test-windows: an upgrade to $later_version with 256 KB to spare"
resize_small $((used + need + 256)) || give_up "the small disk could not be resized"
"$wine" "$later" /S
settle
check "the upgrade leaves the later version whole in the copy's folder" whole "$later_version" "$moved"
check "... the user's file there as it was" [ "$(cat "$moved/licences/my-notes.txt" 2>/dev/null)" = "my notes" ]
check "... and nothing else on the disk" [ "$(ls "$small_disk")" = driftdots ]
check "... and the program runs" runs "$moved/driftdots.exe"
resize_small 102400 || give_up "the small disk could not be resized"
rm "$moved/licences/my-notes.txt"

echo "test-windows: back to $version, silent"
"$wine" "$installer" /S
settle
check "a silent downgrade is done as asked: $version whole" whole "$version" "$moved"

echo "test-windows: the upgrade through the whole wizard"
open_wizard "$(title "$later_version" Setup)" "$later" || give_up "the later version's wizard did not appear"
while [ "$turned" -lt 3 ] && turn_page; do :; done
# The finish page comes once the files are in place.
for _ in $(seq 150); do
    [ "$(named_in "$moved")" = "$( (files_in "$later_tree"; echo "$uninstaller") | sort)" ] &&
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
settle
check "... $later_version whole" whole "$later_version" "$moved"

echo "test-windows: the older version's wizard over the later one"
untouched "$moved" >"$scratch/untouched"
"$wine" "$installer" >/dev/null 2>&1 &
setup=$!
check "the older version asks before it replaces the later one; No ends it" \
    eval 'answer "" n "$(title "$version" Setup)" installer-downgrade.png && ends $setup'
settle
check "... leaving the later version untouched" kept "$moved"

echo "test-windows: the uninstaller while the program runs"
(cd "$moved" && exec "$wine" "$moved/driftdots.exe") &
app=$!
window=$(wait_window $app) || give_up "installed: no window titled Form1 appeared"
check "a silent uninstall stops, with exit status 3 (running)" \
    exits 3 "$wine" "$moved/$uninstaller" /S '_?=C:\small\driftdots'
check "... and removes nothing" kept "$moved"
# The uninstaller copies itself to a temporary folder, whose copy shows the
# wizard.
open_wizard "$(title "$later_version" Uninstall)" "$moved/$uninstaller" ||
    give_up "the uninstaller's wizard did not appear"
shot "$wizard" "$shots/uninstaller-confirm.png" -frame || true
press "$wizard" Return || true
check "in the wizard, Uninstall asks for the program to be closed; Cancel stops it" \
    answer "$wizard" Escape "$(title "$later_version" Uninstall)" uninstaller-running.png
page "$wizard" "$scratch/page.png" && cp "$scratch/page.png" "$shots/uninstaller-stopped.png"
wmctrl -i -c "$wizard" || true
wmctrl -i -c "$window"
wait $app || true
settle
check "... and removes nothing" kept "$moved"

# --- 6. interrupted -------------------------------------------------------
# interrupt CALL PATH COMMAND...: runs COMMAND with the prefix's wine server
# under strace, which holds the server for a second just after its first
# system call CALL (rename, unlink, openat) on the Windows PATH (the server
# makes those for its programs); there kills COMMAND by its PID, as a crash,
# a power cut or a user ending the task would, and then ends the server.
# Fails where COMMAND ended without making that call.
tracer=
interrupt() {
    local call=$1 path=$2 relative socket victim held=no
    shift 2
    relative=${path#C:\\}
    relative=${relative//\\//}
    : >"$scratch/strace.log"
    # The server names a file the drive's way as a source, the dosdevices
    # way as a target. With seccomp, it stops only at CALL.
    strace -f --seccomp-bpf -o "$scratch/strace.log" -e trace="$call" \
        -e inject="$call":delay_exit=1000000 \
        -P "$WINEPREFIX/drive_c/$relative" -P "$WINEPREFIX/dosdevices/c:/$relative" \
        "$wineserver" -f -p 2>/dev/null &
    tracer=$!
    for _ in $(seq 200); do
        socket=$(echo "${TMPDIR:-/tmp}/$(cat "$WINEPREFIX/wineserver" 2>/dev/null)"/server-*/socket)
        [ -S "$socket" ] && break
        sleep 0.02
    done
    "$@" >/dev/null 2>&1 &
    victim=$!
    for _ in $(seq 1000); do
        grep -q DELAYED "$scratch/strace.log" && { held=yes; break; }
        kill -0 $victim 2>/dev/null || break
        sleep 0.02
    done
    kill -9 $victim 2>/dev/null || true
    wait $victim 2>/dev/null || true
    # Until the server is let go, it could not save the registry as it ends.
    sleep 1.1
    "$wineserver" -k 2>/dev/null || true
    wait "$tracer" 2>/dev/null || true
    tracer=
    [ $held = yes ] || { echo "test-windows:   no $call on $path" >&2; return 1; }
}
new=$moved.driftdots-new
old=$moved.driftdots-old
new_win='C:\small\driftdots.driftdots-new'
old_win='C:\small\driftdots.driftdots-old'
# files_of TREE: the files a copy of that package has, as files_in writes them
files_of() { (files_in "$1"; echo "$uninstaller") | sort; }
# The copy is in C:\small\driftdots, a folder of the user's choice: each run
# after one that stopped goes there by itself.
untouched "$moved" >"$scratch/untouched"

echo "test-windows: an install stopped while it writes the new copy"
check "the older version's install, killed while it writes its staging copy" \
    interrupt openat "$new_win\\Qt6Gui.dll" "$wine" "$installer" /S
check "... leaves the later version untouched, and a staging copy beside it that is not whole" \
    eval 'kept "$moved" && [ -f "$new/Qt6Core.dll" ] && [ ! -e "$new/$list" ]'
check "the next run, the later version's install, exits 0" exits 0 "$wine" "$later" /S
settle
check "... and drops the staging copy: the later version whole" whole "$later_version" "$moved"

echo "test-windows: an install stopped once its new copy is whole"
untouched "$moved" >"$scratch/untouched"
check "the older version's install, killed once its staging copy is whole" \
    interrupt rename "$new_win\\$list.part" "$wine" "$installer" /S
check "... leaves the later version untouched, and the older one whole beside it" \
    eval 'kept "$moved" && [ "$(named_in "$new")" = "$(files_of "$package_tree")" ]'
check "the next run, the silent uninstaller, exits 0" exits 0 "$wine" "$moved/$uninstaller" /S
"$wineserver" -w
check "... and leaves nothing of driftdots's anywhere" nothing_left
"$wine" "$installer" /S '/D=C:\small\driftdots'
settle
check "$version installed again into C:\\small\\driftdots" whole "$version" "$moved"

echo "test-windows: an install, and others started while it runs"
"$wine" "$later" /S &
setup=$!
for _ in $(seq 400); do
    [ -e "$new" ] && break
    sleep 0.02
done
# Stopped where it is, it holds what it holds, as it would while it works.
kill -STOP $setup
check "while it runs, the silent uninstaller stops, with exit status 7 (another runs)" \
    exits 7 "$wine" "$moved/$uninstaller" /S '_?=C:\small\driftdots'
check "... another silent install too" exits 7 "$wine" "$installer" /S
WINEDEBUG=trace+msgbox "$wine" "$installer" >/dev/null 2>"$scratch/messages" &
other=$!
check "... and another in the wizard says so; Cancel ends it, with exit status 7" eval \
    'answer "" Escape "$(title "$version" Setup)" installer-another-runs.png && ends $other &&
     exits 7 wait $other && said "Another driftdots Setup or uninstaller is running."'
kill -CONT $setup
check "the install, let go on, exits 0" exits 0 wait $setup
settle
check "... and leaves the later version whole" whole "$later_version" "$moved"

echo "test-windows: an install stopped at its first move"
check "the older version's install, killed once it has moved the installed copy's list of files aside" \
    interrupt rename "C:\\small\\driftdots\\$list" "$wine" "$installer" /S
check "... leaves the installed copy's files but that list, and the entry already for the version installing" \
    eval '[ "$(files_in "$moved")" = "$(files_of "$later_tree" | grep -v -x "$list")" ] &&
        [ -f "$old/$list" ] && [ "$(value DisplayVersion)" = "\"$version\"" ]'
check "the next run, the later version's install, exits 0" exits 0 "$wine" "$later" /S
settle
check "... finishes the one that stopped, then does its own: $later_version whole in C:\\small\\driftdots" \
    whole "$later_version" "$moved"

echo "test-windows: an install stopped between the two moves of the program"
check "the older version's install, killed once the installed program is moved aside" \
    interrupt rename 'C:\small\driftdots\driftdots.exe' "$wine" "$installer" /S
check "... leaves no program in the folder: the old one set aside, the new one staged" \
    eval '[ ! -e "$moved/driftdots.exe" ] && [ -f "$old/driftdots.exe" ] && [ -f "$new/driftdots.exe" ]'
check "the next run, the same install, exits 0" exits 0 "$wine" "$installer" /S
settle
check "... and finishes it: $version whole in C:\\small\\driftdots" whole "$version" "$moved"

echo "test-windows: an upgrade stopped once its new copy is in"
check "the later version's install, killed once it has moved in its list of files" \
    interrupt rename "$new_win\\$list" "$wine" "$later" /S
check "... leaves $later_version's files in the folder, and the staging and set-aside folders beside it" \
    eval '[ "$(named_in "$moved")" = "$(files_of "$later_tree")" ] && [ -d "$new" ] && [ -d "$old" ]'
check "the next run, the uninstaller in its folder (_?=), exits 0" \
    exits 0 "$wine" "$moved/$uninstaller" /S '_?=C:\small\driftdots'
settle
check "... and leaves only itself and the list that names it, as it does in its folder, and no entry" \
    eval '[ "$(files_in "$moved")" = "$(printf "%s\n" "$uninstaller" "$list" | sort)" ] &&
        [ "$(entries)" = 0 ] && [ ! -e "$new" ] && [ ! -e "$old" ] && [ ! -e "$menu" ]'
check "an install over what it left exits 0" exits 0 "$wine" "$installer" /S '/D=C:\small\driftdots'
settle
check "... and leaves $version whole" whole "$version" "$moved"

echo "test-windows: an upgrade stopped while it removes the files it replaced"
check "the later version's install, killed while it removes the old copy's files" \
    interrupt unlink "$old_win\\Qt6Core.dll" "$wine" "$later" /S
check "... leaves $later_version's files in the folder, and some of the old copy's beside it" \
    eval '[ "$(named_in "$moved")" = "$(files_of "$later_tree")" ] && [ ! -e "$new" ] &&
        [ -f "$old/styles/qwindowsvistastyle.dll" ]'
check "the next run, the same install, exits 0" exits 0 "$wine" "$later" /S
settle
check "... and leaves $later_version whole" whole "$later_version" "$moved"

echo "test-windows: an uninstall stopped"
check "the uninstaller, killed while it removes the files" \
    interrupt unlink 'C:\small\driftdots\Qt6Gui.dll' "$wine" "$moved/$uninstaller" /S '_?=C:\small\driftdots'
check "... leaves the rest of the files, the uninstaller and the entry" \
    eval '[ ! -e "$moved/Qt6Gui.dll" ] && [ -f "$moved/driftdots.exe" ] && [ -f "$moved/$uninstaller" ] &&
        [ "$(entries)" = 1 ]'
check "the next run, the uninstaller again, exits 0" exits 0 "$wine" "$moved/$uninstaller" /S
"$wineserver" -w
check "... and leaves nothing of driftdots's anywhere" nothing_left

echo "test-windows: an install into another folder, stopped while it removes the copy it replaces"
"$wine" "$installer" /S '/D=C:\small\driftdots'
settle
elsewhere=$small_disk/elsewhere
check "the later version's install into C:\\small\\elsewhere, killed while it removes the copy in C:\\small\\driftdots" \
    interrupt unlink 'C:\small\driftdots\Qt6Core.dll' "$wine" "$later" /S '/D=C:\small\elsewhere'
check "... leaves the later version whole there, and the rest of the old copy" \
    eval 'journal_left=yes whole "$later_version" "$elsewhere" && [ -f "$moved/driftdots.exe" ]'
check "the next run, the same install with no folder given, exits 0" exits 0 "$wine" "$later" /S
settle
check "... goes to C:\\small\\elsewhere, where the copy is, and removes the rest of the old one" \
    eval 'whole "$later_version" "$elsewhere" && [ "$(ls "$small_disk")" = elsewhere ]'

# --- 7. a folder holding a user's documents -------------------------------
echo "test-windows: a folder holding the user's documents"
documents_win=$(winpath "$documents")
# users_files_kept: in Documents, all but driftdots's files and folders (of
# either version) are the user's files and folders as they were: the same
# names, the same inodes (never moved), the letter as it was.
ours=$( (files_of "$package_tree"; files_of "$later_tree"; echo extras; echo platforms; echo styles) |
    sed 's|^|./|' | sort -u)
users_files_kept() {
    [ "$(users_files | while read -r inode path; do
            grep -q -x -F "$path" <<<"$ours" || echo "$inode $path"
        done)" = "$(cat "$scratch/users-files")" ] &&
        [ "$(cat "$documents/letter.txt")" = "Dear reader," ]
}
mkdir "$documents.driftdots-new"
untouched "$elsewhere" >"$scratch/untouched"
check "an install there, with a folder of the user's of the name of its staging folder beside it, is refused, with exit status 8" \
    exits 8 "$wine" "$installer" /S "/D=$documents_win"
settle
check "... leaving that folder, the user's files and the installed copy as they were" \
    eval '[ -d "$documents.driftdots-new" ] && users_files_kept && kept "$elsewhere"'
rmdir "$documents.driftdots-new"
echo "not driftdots's" >"$documents/Qt6Core.dll"
check "an install there, where a file of the user's bears one of driftdots's names, is refused, with exit status 8" \
    exits 8 "$wine" "$installer" /S "/D=$documents_win"
settle
check "... leaving that file, the user's files and the installed copy as they were" \
    eval '[ "$(cat "$documents/Qt6Core.dll")" = "not driftdots'"'"'s" ] && kept "$elsewhere"'
rm "$documents/Qt6Core.dll"
check "an install there, with that file gone, exits 0" exits 0 "$wine" "$installer" /S "/D=$documents_win"
settle
check "... leaves $version whole in Documents, and no copy elsewhere" \
    eval 'whole "$version" "$documents" && [ ! -e "$elsewhere" ]'
check "... and the user's files and folders where they were, as they were, the folder itself the same" \
    users_files_kept
check "an upgrade there, killed between the two moves of the program" \
    interrupt rename "$documents_win\\driftdots.exe" "$wine" "$later" /S
check "... leaves the user's files and folders where they were, as they were" users_files_kept
check "the next run, the same install, exits 0" exits 0 "$wine" "$later" /S
settle
check "... goes to Documents, where the copy is, and finishes the upgrade: $later_version whole" \
    whole "$later_version" "$documents"
check "... the user's files and folders where they were, as they were, the user's locked letter no hindrance" \
    users_files_kept
"$wine" "$documents/$uninstaller" /S
# The uninstaller copies itself to a temporary folder and returns at once;
# its copy does the work.
"$wineserver" -w
check "the silent uninstall leaves no file, shortcut or registry key behind, and the user's documents as they were" \
    nothing_left
check "... the same folder with the same files" \
    [ "$(users_files)" = "$(cat "$scratch/users-files")" ]
named=$(grep -i -n driftdots "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" || true)
[ -z "$named" ] || echo "$named" | sed 's/^/test-windows:   left: /'
check "no registry value names driftdots any more" [ -z "$named" ]
