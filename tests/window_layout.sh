# Form1's layout as the build writes it out (window-layout.txt, beside the
# program), for shell tests that drive the window from outside: the client
# area and each control's box in pixels at 96 DPI, in focus order. Source it,
# then:
#   layout_load FILE        reads the file (fails where it is missing or empty)
#   layout_size             the client area, as WIDTHxHEIGHT
#   layout_box NAME         LEFT TOP WIDTH HEIGHT of the control
#   layout_centre NAME      X Y of the control's centre

layout_load() {
    layout_file=$1
    [ -s "$layout_file" ] && grep -q '^window ' "$layout_file" ||
        { echo "no window layout in $layout_file" >&2; return 1; }
}

layout_size() {
    awk '$1 == "window" { print $3 "x" $4 }' "$layout_file"
}

layout_box() {
    local box
    box=$(awk -v name="$1" '$1 == "control" && $2 == name { print $3, $4, $5, $6 }' "$layout_file")
    [ -n "$box" ] || { echo "no control $1 in $layout_file" >&2; return 1; }
    echo "$box"
}

layout_centre() {
    local left top width height
    read -r left top width height < <(layout_box "$1") || return 1
    echo "$((left + width / 2)) $((top + height / 2))"
}
