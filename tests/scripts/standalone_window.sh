#!/usr/bin/env bash
# The Standalone opens its editor at the stored width, keeps the page's aspect ratio when the editor's corner is
# dragged, reopens at the new width, and its wrapper settings never touch the editor's tour flag.
# $1: the Standalone program. Runs on an X server of its own (Xvfb), driven with xdotool and xwininfo.
set -euo pipefail

app="$1"
[ -x "$app" ] || { echo "no Standalone at $app"; exit 1; }

source "$(dirname "$0")/../support/standalone_session.sh"

# The editor's tour flag, in its own file; the wrapper must leave it alone.
set_tour_off
editor_settings="$HOME/.config/Quillory/Quillory.settings"
cp "$editor_settings" "$home/editor_settings.orig"

# First start: no stored state, so the editor opens 800 by 629.
start_app
[ "$ed_w" -eq 800 ] && [ "$ed_h" -eq 629 ] || fail "first editor is ${ed_w}x${ed_h}, expected 800x629"

# Drag the editor's corner resizer (18 by 18 pixels in its bottom-right corner) to the right and a little down.
corner_x=$((ed_x + ed_w - 6))
corner_y=$((ed_y + ed_h - 6))
xdotool mousemove "$corner_x" "$corner_y" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((corner_x + 25 * step)) $((corner_y + 5 * step))
    sleep 0.05
done
xdotool mouseup 1
sleep 1
measure_editor
[ "$ed_w" -gt 900 ] || fail "the corner drag did not widen the editor (${ed_w}x${ed_h})"
expected_h=$(awk -v w="$ed_w" 'BEGIN { printf "%d", w * 770 / 980 + 0.5 }')
diff_h=$((ed_h - expected_h))
[ "${diff_h#-}" -le 1 ] || fail "resized editor ${ed_w}x${ed_h} lost the 980:770 ratio (height ${expected_h} expected)"
resized_w=$ed_w
resized_h=$ed_h

# Close with the title bar's close button (the rightmost), which saves the state into the wrapper's settings.
quit_app

wrapper_settings="$HOME/.config/Quillory.settings"
[ -f "$wrapper_settings" ] || fail "the wrapper saved no settings at $wrapper_settings"
grep -q 'name="filterState"' "$wrapper_settings" || fail "the wrapper's settings lack the saved state"
grep -q 'tourOff' "$wrapper_settings" && fail "the tour flag leaked into the wrapper's settings"
cmp -s "$editor_settings" "$home/editor_settings.orig" || fail "the editor's settings file was changed"
[ ! -e "$HOME/Quillory" ] || fail "a settings folder appeared directly in the home folder"

# Second start: the saved state brings the stored width back.
start_app
[ "$ed_w" -eq "$resized_w" ] && [ "$ed_h" -eq "$resized_h" ] ||
    fail "reopened editor is ${ed_w}x${ed_h}, expected ${resized_w}x${resized_h}"
kill -INT "$app_pid"
wait_for_exit
cmp -s "$editor_settings" "$home/editor_settings.orig" || fail "the editor's settings file was changed"

echo "standalone window: first 800x629, resized and reopened at ${resized_w}x${resized_h}"
