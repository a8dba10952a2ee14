#!/usr/bin/env bash
# Window sizes set from outside (a maximise, a tiling window manager): the editor fills the content area, the page is
# letterboxed in it with page-coloured bars, the title bar's close button still closes and saves, and the next start
# opens at the width the editor had. A corner drag afterwards brings back the page's ratio. Also: the cursor at start
# follows the resting pointer.
# $1: the Standalone program. Runs on an X server of its own (Xvfb), driven with xdotool and xwininfo.
set -euo pipefail

app="$1"
[ -x "$app" ] || { echo "no Standalone at $app"; exit 1; }

session_screen=2048x1600
source "$(dirname "$0")/../support/standalone_session.sh"
set_tour_off

# Checks the page's box in a grab of the editor: inside the content area, centred, at the fitting scale, bars plain.
check_letterbox() {
    local name="$1" box left top_px right bottom off
    xwd -root -silent >"$home/screen.xwd" || fail "xwd could not grab the screen"
    python3 "$support_dir/xwd_to_png.py" "$home/screen.xwd" "$artefacts/$name.png" \
        $((ed_x - border)) $((ed_y - top)) $((ed_w + 2 * border)) $((ed_h + top + border)) || fail "no screenshot"
    box=$(python3 "$support_dir/page_box.py" "$home/screen.xwd" "$ed_x" "$ed_y" "$ed_w" "$ed_h") ||
        fail "$name: $box"
    read -r left top_px right bottom off <<<"$box"
    awk -v l="$left" -v t="$top_px" -v r="$right" -v b="$bottom" -v x="$ed_x" -v y="$ed_y" -v w="$ed_w" -v h="$ed_h" 'BEGIN {
        s = h / 770; if (w / 980 < s) s = w / 980
        bad = (l < x || t < y || r > x + w || b > y + h)
        bad = bad || (r - l - 980 * s) ^ 2 > 9 || (b - t - 770 * s) ^ 2 > 9
        bad = bad || ((l - x) - (x + w - r)) ^ 2 > 9 || ((t - y) - (y + h - b)) ^ 2 > 9
        exit bad }' || fail "$name: page box $left,$top_px-$right,$bottom is not letterboxed in the content area ${ed_x},${ed_y} ${ed_w}x${ed_h}"
    [ "$off" -eq 0 ] || fail "$name: $off pixels of the bars are not the page colour"
}

for size in 900x1200 600x480 1600x1300 1960x1000; do
    rm -f "$HOME/.config/Quillory.settings"
    start_app
    xdotool windowmove "$wid" 20 20 windowsize "$wid" "${size%x*}" "${size#*x}"
    sleep 1
    measure_editor
    [ "$((ed_w + 2 * border))x$((ed_h + top + border))" = "$size" ] || fail "the window is not $size after the resize"
    check_letterbox "window_outside_$size"
    width=$ed_w

    if [ "$size" = 1600x1300 ]; then
        # The corner resizer is in view and brings back the ratio; the window follows the editor.
        corner_x=$((ed_x + ed_w - 6)) corner_y=$((ed_y + ed_h - 6))
        xdotool mousemove "$corner_x" "$corner_y" mousedown 1
        for step in 1 2 3 4; do
            xdotool mousemove $((corner_x - 40 * step)) $((corner_y - 10 * step))
            sleep 0.05
        done
        xdotool mouseup 1
        sleep 1
        measure_editor
        expected_h=$(awk -v w="$ed_w" 'BEGIN { printf "%d", w * 770 / 980 + 0.5 }')
        [ "${ed_w}" -lt "$width" ] && [ $(((ed_h - expected_h) * (ed_h - expected_h))) -le 1 ] ||
            fail "the corner drag gave ${ed_w}x${ed_h}, not the page's ratio"
        check_letterbox "window_outside_${size}_corner"
        width=$ed_w
    fi

    quit_app # the title bar's close button, where the window's own frame has it
    stored=$(saved_state | grep -o 'editorWidth="[0-9]*"' | grep -o '[0-9]*' || true)
    [ "$stored" = "$width" ] || fail "$size: the saved editor width is '$stored', not $width"

    start_app
    expected_h=$(awk -v w="$width" 'BEGIN { printf "%d", w * 770 / 980 + 0.5 }')
    [ "$ed_w" -eq "$width" ] && [ "$ed_h" -eq "$expected_h" ] ||
        fail "$size: reopened at ${ed_w}x${ed_h}, not ${width}x${expected_h}"
    kill -INT "$app_pid"
    wait_for_exit
    echo "window $size: page letterboxed, closed by its button, reopened at ${width}x${expected_h}"
done

# The cursor at start, with the pointer resting over the empty graph, is the one a move there gives. The window
# opens where it was closed, so the pointer is put there first; a client of its own keeps Xvfb from
# resetting (and the pointer with it) when the program quits.
cursor() { python3 "$support_dir/cursor_image.py"; }
xprop -root -spy >/dev/null 2>&1 &
keeper=$!
start_app
quit_app
design_to_screen 500 150
graph_x=$sx graph_y=$sy
design_to_screen 560 52 # the output gain's number: the up-down cursor
number_x=$sx number_y=$sy
xdotool mousemove "$graph_x" "$graph_y"
sleep 0.3
start_app
sleep 1
at_start=$(cursor)
xdotool mousemove "$number_x" "$number_y"
sleep 0.5
over_number=$(cursor)
xdotool mousemove "$graph_x" "$graph_y"
sleep 0.5
after_move=$(cursor)
kill "$keeper" 2>/dev/null || true
[ "$over_number" != "$after_move" ] || fail "the cursor over a number and over the graph look alike"
[ "$at_start" = "$after_move" ] || fail "the start cursor over the graph is '$at_start', not '$after_move'"
kill -INT "$app_pid"
wait_for_exit
echo "start cursor over the graph: $at_start, as after a move"
