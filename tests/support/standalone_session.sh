# Sourced by the Standalone scripts: a home folder and an X server of their own, the program started and found,
# design units mapped to screen pixels, a clean quit and the saved state read back.
# Needs: $app (the Standalone program); $session_screen, when set, is the screen's size (1280x1024).
# Gives: $home, $DISPLAY, $app_pid, $wid, and the functions below.

home=$(mktemp -d /tmp/quillory-standalone-XXXXXX)
app_pid=""
xvfb_pid=""
session_cleanup() {
    for pid in "$app_pid" "$xvfb_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$home"
}
trap session_cleanup EXIT
export HOME="$home"
unset XDG_CONFIG_HOME

fail() {
    echo "FAIL: $*"
    [ -f "$home/app.log" ] && tail -20 "$home/app.log"
    exit 1
}

support_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
artefacts="${QUILLORY_ARTEFACTS:-$(pwd)/artefacts}"
mkdir -p "$artefacts"

Xvfb -displayfd 3 -screen 0 "${session_screen:-1280x1024}x24" -nolisten tcp 3>"$home/display" 2>"$home/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$home/display" ] && break
    sleep 0.1
done
[ -s "$home/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$home/display")"
unset XAUTHORITY

# The window's fixed decorations around the editor: 4 pixel borders, a 26 pixel title bar and the 30 pixel
# "input is muted" banner above the editor (a script that unmutes the input sets input_banner=0).
border=4
input_banner=30

# Writes the editor's tour flag, so that a test can start without the tour card.
set_tour_off() {
    mkdir -p "$HOME/.config/Quillory"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <VALUE name="tourOff" val="%s"/>\n</PROPERTIES>\n' \
        "${1:-1}" >"$HOME/.config/Quillory/Quillory.settings"
}

# Starts the program, waits for its window and measures the editor: ed_x ed_y (screen origin), ed_w ed_h.
# Prints the id of the first window whose name matches, waiting up to tries tenths of a second; empty if none.
# A plain search, repeated: "--sync" gives up when a window goes away while it walks the window tree.
find_window() {
    local found=""
    for _ in $(seq 1 "$2"); do
        found=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
        [ -n "$found" ] && break
        sleep 0.1
    done
    echo "$found"
}

start_app() {
    "$app" >"$home/app.log" 2>&1 &
    app_pid=$!
    wid=$(find_window '^Quillory$' 200)
    [ -n "$wid" ] || fail "no window appeared"
    sleep 1
    measure_editor
}

measure_editor() {
    local info win_x win_y win_w win_h
    info=$(xwininfo -id "$wid")
    win_x=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
    win_y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
    win_w=$(awk '/Width:/ { print $2 }' <<<"$info")
    win_h=$(awk '/Height:/ { print $2 }' <<<"$info")
    top=$((border + 26 + input_banner))
    ed_x=$((win_x + border))
    ed_y=$((win_y + top))
    ed_w=$((win_w - 2 * border))
    ed_h=$((win_h - top - border))
    close_x=$((win_x + win_w - border - 13))
    close_y=$((win_y + border + 13))
}

# Screen pixel of a design point (the page is scaled uniformly and centred in the editor): sets sx sy.
design_to_screen() {
    read -r sx sy < <(awk -v x="$1" -v y="$2" -v w="$ed_w" -v h="$ed_h" -v ox="$ed_x" -v oy="$ed_y" 'BEGIN {
        s = h / 770; if (w / 980 < s) s = w / 980
        printf "%d %d\n", ox + (w - 980 * s) / 2 + x * s + 0.5, oy + (h - 770 * s) / 2 + y * s + 0.5 }')
}

# A press of the given mouse button, a drag through design points and a release: drag_with_button b x0 y0 ...
drag_with_button() {
    local button="$1"
    shift
    design_to_screen "$1" "$2"
    xdotool mousemove "$sx" "$sy" mousedown "$button"
    shift 2
    while [ $# -ge 2 ]; do
        sleep 0.05
        design_to_screen "$1" "$2"
        xdotool mousemove "$sx" "$sy"
        shift 2
    done
    sleep 0.05
    xdotool mouseup "$button"
    sleep 0.2
}

# A press, a drag through the given design points and a release: drag_design x0 y0 x1 y1 ...
drag_design() {
    drag_with_button 1 "$@"
}

click_design() {
    design_to_screen "$1" "$2"
    xdotool mousemove "$sx" "$sy" click 1
    sleep 0.2
}

# Closes the window with its title bar's close button (which saves the state) and waits for the exit.
quit_app() {
    xdotool mousemove "$close_x" "$close_y" click 1
    wait_for_exit
}

# Waits for the program to end (after a close or a signal).
wait_for_exit() {
    for _ in $(seq 1 100); do
        kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" || true; app_pid=""; return 0; }
        sleep 0.1
    done
    fail "the Standalone did not quit"
}

# The state tree the Standalone saved, as XML on stdout.
saved_state() {
    python3 "$support_dir/saved_state_xml.py" "$HOME/.config/Quillory.settings"
}

# A parameter's saved value: saved_param freq3
saved_param() {
    saved_state | grep -o "<PARAM id=\"$1\" value=\"[^\"]*\"" | sed 's/.*value="\([^"]*\)"/\1/'
}

# Grabs the screen and keeps the editor's part of it as the PNG artefact <name>.png: screenshot tour_first_start.
# The grab stays in $home/screen.xwd for screen_colour.
screenshot() {
    xwd -root -silent >"$home/screen.xwd" || fail "xwd could not grab the screen"
    python3 "$support_dir/xwd_to_png.py" "$home/screen.xwd" "$artefacts/$1.png" "$ed_x" "$ed_y" "$ed_w" "$ed_h" ||
        fail "could not write $artefacts/$1.png"
}

# The colour (rrggbb) at a design point in the last screenshot: screen_colour 281 250
screen_colour() {
    design_to_screen "$1" "$2"
    python3 "$support_dir/xwd_to_png.py" --pixel "$home/screen.xwd" "$sx" "$sy"
}

# Whether two rrggbb colours lie within a few steps of each other in every channel: colour_near fff2a8 "$c"
colour_near() {
    python3 -c 'import sys; a, b = bytes.fromhex(sys.argv[1]), bytes.fromhex(sys.argv[2]); sys.exit(0 if max(abs(x - y) for x, y in zip(a, b)) <= 6 else 1)' "$1" "$2"
}

# The same grab as screenshot, printing the number of colours in it: screenshot_png name
screenshot_png() {
    xwd -root -silent >"$home/screen.xwd" || fail "xwd could not grab the screen"
    python3 "$support_dir/xwd_to_png.py" --colours "$home/screen.xwd" "$artefacts/$1.png" "$ed_x" "$ed_y" "$ed_w" "$ed_h" ||
        fail "no screenshot $1"
}

# Replaces parameter values in the state the Standalone restores at start: set_saved_params id=value ...
set_saved_params() {
    python3 "$support_dir/saved_state_xml.py" "$HOME/.config/Quillory.settings" --set "$@"
}

# A drag with the alt key held down from before the press until after the release: alt_drag_design x0 y0 x1 y1 ...
alt_drag_design() {
    xdotool keydown alt
    sleep 0.1
    drag_design "$@"
    xdotool keyup alt
    sleep 0.1
}

# A drag with the right button (the rubber): right_drag_design x0 y0 x1 y1 ...
right_drag_design() {
    drag_with_button 3 "$@"
}
