#!/usr/bin/env bash
# In the real Standalone, driven with xdotool: an alt-drag across the graph fits the bands to the drawn line, an
# alt-drag below the graph leaves a note; both are in the state saved when the window closes, and the note is
# still there after a second session, in which the rubber then cuts the note in two and flattens the bump.
# $1: the Standalone program.
set -euo pipefail

app="$1"
[ -x "$app" ] || { echo "FAIL: no Standalone at $app"; exit 1; }
source "$(dirname "$0")/../support/standalone_session.sh"

gains() {
    for band in 1 2 3 4 5 6 7; do
        printf '%s ' "$(saved_param "gain$band")"
    done
}

# The lines of the saved drawings, one "ink pts" per line.
saved_lines() {
    saved_state | python3 -c '
import sys, xml.etree.ElementTree as ET
root = ET.fromstring(sys.stdin.read())
for d in root.iter("Doodles"):
    for line in d:
        print(line.get("ink"), line.get("pts"))'
}

set_tour_off
start_app

# A bump of about +9 dB drawn over 200 Hz .. 2 kHz (x 326 .. 612), flat at 0 dB on either side.
alt_drag_design 150 238 250 238 326 238 400 190 469 166 540 190 612 238 700 238 800 238
# A note written on the page below the graph.
alt_drag_design 300 700 340 690 380 710 420 690 460 710 500 700
sleep 0.3
screenshot_png standalone_pen_drawn >/dev/null
quit_app

after=$(gains)
[ "$after" != "0.0 0.0 0.0 0.0 0.0 0.0 0.0 " ] || fail "the pen line moved no gain (gains: $after)"
saved_lines >"$home/lines1"
[ "$(wc -l <"$home/lines1")" -eq 2 ] || fail "expected the heart and one note, saved: $(cat "$home/lines1")"
note=$(tail -1 "$home/lines1")
python3 - "$note" <<'PY' || fail "the note is not where it was written: $note"
import sys
ink, pts = sys.argv[1].split(" ", 1)
points = [tuple(float(v) for v in p.split(",")) for p in pts.split(";") if p]
assert ink == "blue", ink
assert pts.endswith(";")
assert len(points) >= 6, points
assert abs(points[0][0] - 300) <= 2 and abs(points[0][1] - 700) <= 2, points[0]
assert abs(points[-1][0] - 500) <= 2 and abs(points[-1][1] - 700) <= 2, points[-1]
PY

# A second session shows the saved state and saves it again: the note is kept.
start_app
quit_app
saved_lines >"$home/lines2"
cmp -s "$home/lines1" "$home/lines2" || fail "the note did not survive a second session: $(cat "$home/lines2")"
[ "$(gains)" = "$after" ] || fail "the fitted gains changed in a second session: $(gains)"

# A third session: the rubber across the note's second turn, then along the bump well below the dots.
start_app
right_drag_design 380 680 380 740
right_drag_design 260 330 340 330 420 330 500 330 580 330 660 330 700 330
sleep 0.3
screenshot_png standalone_pen_rubbed >/dev/null
quit_app
saved_lines >"$home/lines3"
[ "$(wc -l <"$home/lines3")" -eq 3 ] || fail "the rubber did not cut the note in two: $(cat "$home/lines3")"
flattened=$(gains)
python3 - "$after" "$flattened" <<'PY' || fail "the rub did not flatten the bump: $after -> $flattened"
import sys
before = max(abs(float(g)) for g in sys.argv[1].split())
after = max(abs(float(g)) for g in sys.argv[2].split())
assert after < 0.5 * before, (before, after)
PY

echo "standalone pen: gains after the line: $after; note kept across sessions; after the rubber: $flattened"
