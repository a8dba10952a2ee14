#!/usr/bin/env bash
# Window sizes set from outside (a maximise, a tiling window manager): the editor fills the content area, the page is
# letterboxed in it with page-coloured bars, the title bar's close button still closes and saves the width of the page
# as shown, and the next start opens inside the screen with the page at the size it had. A corner drag afterwards
# brings back the page's ratio. A real maximise under a window manager (openbox, asked through the EWMH message with
# wmctrl) does the same, and a stored width too large for the screen opens a window fitted into it at the page's
# ratio. Also: the cursor at start follows the resting pointer.
# $1: the Standalone program. Runs on an X server of its own (Xvfb), driven with xdotool and xwininfo.
set -euo pipefail

app="$1"
[ -x "$app" ] || { echo "no Standalone at $app"; exit 1; }

session_screen=2048x1600
screen_w=2048 screen_h=1600
source "$(dirname "$0")/../support/standalone_session.sh"
set_tour_off
command -v openbox >/dev/null && command -v wmctrl >/dev/null || fail "openbox and wmctrl are needed (scripts/install_deps.sh)"

# Rounding as the editor rounds: to the nearest integer, halves to the even neighbour (497 wide gives 390 high).
round_even='function round_even(x, f) { f = int(x); return (x - f > 0.5 || (x - f == 0.5 && f % 2)) ? f + 1 : f }'

# The height that goes with a width at the page's ratio.
ratio_height() {
    awk -v w="$1" "$round_even"' BEGIN { printf "%d", round_even(w * 770 / 980) }'
}

# The width the editor stores for its size: its own at the page's ratio, else the width of the letterboxed page.
page_width() {
    awk -v w="$1" -v h="$2" "$round_even"' BEGIN {
        s = h / 770; if (w / 980 < s) s = w / 980
        p = (h == round_even(w * 770 / 980)) ? w : round_even(980 * s)
        printf "%d", (p < 490) ? 490 : (p > 1960) ? 1960 : p }'
}

# The whole window, title bar and borders included, lies inside the screen.
check_inside_screen() {
    local left=$((ed_x - border)) top_edge=$((ed_y - top)) right=$((ed_x + ed_w + border)) bottom=$((ed_y + ed_h + border))
    [ "$left" -ge 0 ] && [ "$top_edge" -ge 0 ] && [ "$right" -le "$screen_w" ] && [ "$bottom" -le "$screen_h" ] ||
        fail "$1: the window $left,$top_edge-$right,$bottom reaches past the ${screen_w}x${screen_h} screen"
}

# Closes the window from its title bar, reads the stored width back (the page's width as shown, $page_w wide on the
# screen) and starts again: the window lies inside the screen at the stored width and the page keeps its size.
close_and_reopen() {
    local name="$1" expected stored shown_w
    expected=$(page_width "$ed_w" "$ed_h")
    shown_w=$page_w
    quit_app
    stored=$(saved_state | grep -o 'editorWidth="[0-9]*"' | grep -o '[0-9]*' || true)
    [ "$stored" = "$expected" ] || fail "$name: the saved editor width is '$stored', not the page's $expected"
    [ $(((stored - shown_w) * (stored - shown_w))) -le 4 ] ||
        fail "$name: the saved width $stored is not the width of the page shown, $shown_w"

    start_app
    check_inside_screen "$name, reopened"
    [ "$ed_w" -eq "$stored" ] && [ "$ed_h" -eq "$(ratio_height "$stored")" ] ||
        fail "$name: reopened at ${ed_w}x${ed_h}, not ${stored}x$(ratio_height "$stored")"
    check_letterbox "window_${name}_reopened"
    [ $(((page_w - shown_w) * (page_w - shown_w))) -le 4 ] ||
        fail "$name: the page is $page_w wide after the start, $shown_w before"
    echo "window $name: page $shown_w wide, saved $stored, reopened at ${ed_w}x${ed_h} inside the screen"
}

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
    page_w=$((right - left))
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

    close_and_reopen "outside_$size" # the title bar's close button
    kill -INT "$app_pid"
    wait_for_exit
done

# A maximise under a window manager: the window takes the whole work area, the page is letterboxed in it.
openbox --sm-disable >"$home/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || fail "openbox did not start"
rm -f "$HOME/.config/Quillory.settings"
start_app
wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
for _ in $(seq 1 50); do
    [ "$(xwininfo -id "$wid" | awk '/Width:/ { print $2 }')" = "$screen_w" ] && break
    sleep 0.1
done
sleep 1 # the editor lays out and paints the new size
measure_editor
[ "$((ed_w + 2 * border))x$((ed_h + top + border))" = "${screen_w}x${screen_h}" ] || fail "the maximised window is not the screen's size"
check_letterbox "window_maximised"
close_and_reopen maximised
quit_app
kill "$wm_pid"
wait "$wm_pid" 2>/dev/null || true

# A stored width whose window would not fit the screen (1960 wide needs 1968 x 1604): fitted at the page's ratio.
set_saved_params editorWidth=1960
start_app
check_inside_screen "stored 1960"
[ "$ed_h" -eq "$(ratio_height "$ed_w")" ] && [ "$ed_w" -lt 1960 ] || fail "stored 1960: opened at ${ed_w}x${ed_h}"
[ "$((ed_h + top + border))" -eq "$screen_h" ] || fail "stored 1960: the window is not as tall as the screen"
screenshot window_fitted_to_screen
echo "stored 1960: opened at ${ed_w}x${ed_h} inside the ${screen_w}x${screen_h} screen"
kill -INT "$app_pid"
wait_for_exit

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
