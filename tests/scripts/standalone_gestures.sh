#!/usr/bin/env bash
# A user drags a band's dot in the real Standalone, clicks "bypass" and "2x" and quits: the state the Standalone
# saved shows the new frequency and gain, the band switched on, bypass on and oversampling 2x.
# $1: the Standalone program. Runs on an X server of its own (Xvfb), driven with xdotool.
set -euo pipefail

app="${1:?usage: standalone_gestures.sh <standalone binary> [vst3 bundle]}"
[ -x "$app" ] || { echo "FAIL: no program at $app"; exit 1; }
source "$(dirname "$0")/../support/standalone_session.sh"

# near a b tolerance: true when |a - b| <= tolerance.
near() {
    awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'
}

set_tour_off
start_app

# A fresh Standalone starts on "Clean Page": band 1 is a low cut at 22.37 Hz, off, its dot at (105.9, 238);
# band 4 a bell at 411 Hz, 0 dB, on, its dot at (467.5, 238). Half a decade is 143 units, an octave 86 units,
# 6 dB 48 units.
# Band 1 is grabbed while off and switches on once the pointer has moved more than 3 units.
drag_design 105.9 238 108 238 150 238 200 238 248.9 238
# Band 4 goes an octave up and 6 dB up.
drag_design 467.5 238 470 237 500 225 530 205 553.5 190
screenshot standalone_gestures_after_drags

click_design 42 19  # "bypass"
click_design 113 19 # "2x", the second oversampling choice
screenshot standalone_gestures_after_clicks
quit_app

[ -n "$(saved_param freq1)" ] || fail "no saved state"
echo "saved: freq1=$(saved_param freq1) on1=$(saved_param on1) freq4=$(saved_param freq4) gain4=$(saved_param gain4)" \
    "bypass=$(saved_param bypass) oversampling=$(saved_param oversampling)"

check() { # check <id> <expected> <tolerance> <what>
    local value
    value=$(saved_param "$1")
    near "$value" "$2" "$3" || fail "$1 is $value: $4"
}
check freq1 70.74 1.5 "band 1 should have moved half a decade up"
check on1 1 0 "band 1 should have switched on"
check freq4 822 12 "band 4 should have moved an octave up"
check gain4 6 0.3 "band 4 should have moved 6 dB up"
check bypass 1 0 "bypass should be on"
check oversampling 1 0 "oversampling should be 2x"

# Nothing else moved.
check freq2 57.47 0.01 "band 2 moved"
check freq3 149.88 0.01 "band 3 moved"
check freq5 1047.15 0.01 "band 5 moved"
check on7 0 0 "band 7 switched on"
check gain3 0 0 "band 3's gain moved"
echo "PASS"
