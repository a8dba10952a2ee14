#!/usr/bin/env bash
# In the Standalone window: the preset menu loads a factory preset, a double-clicked written frequency takes a
# typed value, and the band-shape menu changes a band's shape; the saved state holds all three.
# $1: the Standalone program.
set -euo pipefail

app="$1"
[ -x "$app" ] || { echo "no Standalone at $app"; exit 1; }
source "$(dirname "$0")/../support/standalone_session.sh"

command -v xdotool >/dev/null || fail "xdotool is missing"
set_tour_off 1
start_app

# The preset box: its menu, then the second factory preset by the keys.
click_design 400 19
sleep 0.5
screenshot standalone_menu_presets
xdotool key Down Down Return
sleep 0.5

# Band 3's frequency: a double-click opens the field with its text selected; typing replaces it.
design_to_screen 345 505
xdotool mousemove "$sx" "$sy" click --repeat 2 --delay 80 1
sleep 0.5
screenshot standalone_value_field
xdotool type --delay 50 "2.5k"
xdotool key Return
sleep 0.5

# Band 3's shape name: its menu, then "low shelf" (after "switched on" and "bell").
click_design 346 466
sleep 0.5
screenshot standalone_menu_band_shape
xdotool key Down Down Down Return
sleep 0.5

quit_app

state=$(saved_state)
grep -q 'preset="Kick Thump"' <<<"$state" || fail "the preset menu did not load Kick Thump"
freq=$(saved_param freq3)
type=$(saved_param type3)
on=$(saved_param on3)
python3 -c "import sys; sys.exit(0 if abs(float('$freq') - 2500) < 0.5 else 1)" \
    || fail "freq3 is $freq, not the typed 2500"
[ "${type%%.*}" = "1" ] || fail "type3 is $type, not low shelf"
[ "${on%%.*}" = "1" ] || fail "band 3 is not on ($on)"
echo "PASS: preset menu, typed value and band-shape menu in the Standalone"
