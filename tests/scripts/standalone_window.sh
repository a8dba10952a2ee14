#!/usr/bin/env bash
# The Standalone opens its editor at the stored width, keeps the page's aspect ratio when the editor's corner is
# dragged, reopens at the new width, and its wrapper settings never touch the editor's tour flag.
# $1: the Standalone program. Runs on an X server of its own (Xvfb), driven with xdotool and xwininfo.
set -euo pipefail

app="$1"
[ -x "$app" ] || { echo "no Standalone at $app"; exit 1; }

home=$(mktemp -d /tmp/quillory-standalone-XXXXXX)
app_pid=""
xvfb_pid=""
cleanup() {
    for pid in "$app_pid" "$xvfb_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home"
unset XDG_CONFIG_HOME

fail() { echo "FAIL: $*"; exit 1; }

# A display of its own, so other tests' windows cannot come and go under xdotool's searches.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$home/display" 2>"$home/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$home/display" ] && break
    sleep 0.1
done
[ -s "$home/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$home/display")"
unset XAUTHORITY

# The window's fixed decorations around the editor: 4 pixel borders, a 26 pixel title bar and the 30 pixel
# "input is muted" banner above the editor.
border=4
top=$((border + 26 + 30))

start_app() {
    "$app" >"$home/app.log" 2>&1 &
    app_pid=$!
    # A plain search, repeated: "--sync" gives up when a window goes away while it walks the window tree.
    wid=""
    for _ in $(seq 1 200); do
        wid=$(xdotool search --name '^Quillory$' 2>/dev/null | head -1 || true)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || fail "no window appeared"
    sleep 1
}

# Sets win_x win_y win_w win_h, and the editor's size ed_w ed_h.
measure() {
    local info
    info=$(xwininfo -id "$wid")
    win_x=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
    win_y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
    win_w=$(awk '/Width:/ { print $2 }' <<<"$info")
    win_h=$(awk '/Height:/ { print $2 }' <<<"$info")
    ed_w=$((win_w - 2 * border))
    ed_h=$((win_h - top - border))
}

wait_for_exit() {
    for _ in $(seq 1 100); do
        kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" || true; app_pid=""; return 0; }
        sleep 0.1
    done
    fail "the Standalone did not quit"
}

# The editor's tour flag, in its own file; the wrapper must leave it alone.
editor_settings="$HOME/.config/Quillory/Quillory.settings"
mkdir -p "$(dirname "$editor_settings")"
printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <VALUE name="tourOff" val="1"/>\n</PROPERTIES>\n' \
    >"$editor_settings"
cp "$editor_settings" "$home/editor_settings.orig"

# First start: no stored state, so the editor opens 800 by 629.
start_app
measure
[ "$ed_w" -eq 800 ] && [ "$ed_h" -eq 629 ] || fail "first editor is ${ed_w}x${ed_h}, expected 800x629"

# Drag the editor's corner resizer (18 by 18 pixels in its bottom-right corner) to the right and a little down.
corner_x=$((win_x + border + ed_w - 6))
corner_y=$((win_y + top + ed_h - 6))
xdotool mousemove "$corner_x" "$corner_y" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((corner_x + 25 * step)) $((corner_y + 5 * step))
    sleep 0.05
done
xdotool mouseup 1
sleep 1
measure
[ "$ed_w" -gt 900 ] || fail "the corner drag did not widen the editor (${ed_w}x${ed_h})"
expected_h=$(awk -v w="$ed_w" 'BEGIN { printf "%d", w * 770 / 980 + 0.5 }')
diff_h=$((ed_h - expected_h))
[ "${diff_h#-}" -le 1 ] || fail "resized editor ${ed_w}x${ed_h} lost the 980:770 ratio (height ${expected_h} expected)"
resized_w=$ed_w
resized_h=$ed_h

# Close with the title bar's close button (the rightmost), which saves the state into the wrapper's settings.
xdotool mousemove $((win_x + win_w - border - 13)) $((win_y + border + 13)) click 1
wait_for_exit

wrapper_settings="$HOME/.config/Quillory.settings"
[ -f "$wrapper_settings" ] || fail "the wrapper saved no settings at $wrapper_settings"
grep -q 'name="filterState"' "$wrapper_settings" || fail "the wrapper's settings lack the saved state"
grep -q 'tourOff' "$wrapper_settings" && fail "the tour flag leaked into the wrapper's settings"
cmp -s "$editor_settings" "$home/editor_settings.orig" || fail "the editor's settings file was changed"
[ ! -e "$HOME/Quillory" ] || fail "a settings folder appeared directly in the home folder"

# Second start: the saved state brings the stored width back.
start_app
measure
[ "$ed_w" -eq "$resized_w" ] && [ "$ed_h" -eq "$resized_h" ] ||
    fail "reopened editor is ${ed_w}x${ed_h}, expected ${resized_w}x${resized_h}"
kill -INT "$app_pid"
wait_for_exit
cmp -s "$editor_settings" "$home/editor_settings.orig" || fail "the editor's settings file was changed"

echo "standalone window: first 800x629, resized and reopened at ${resized_w}x${resized_h}"
