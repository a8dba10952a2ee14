#!/usr/bin/env bash
# The tour in the real Standalone: the first start shows its card, Escape ends it, "tips" brings it back, the
# card's check box writes "tourOff" into the editor's settings file at once, and after a restart no card shows.
# $1: the Standalone program. Screenshots are kept as PNG artefacts.
set -euo pipefail

app="$1"
[ -x "$app" ] || { echo "FAIL: no Standalone at $app"; exit 1; }
source "$(dirname "$0")/../support/standalone_session.sh"

card=fff2a8
editor_settings="$HOME/.config/Quillory/Quillory.settings"
wrapper_settings="$HOME/.config/Quillory.settings"

# A point on the card's paper where nothing is written, at every step that has no target (step 0 among them).
card_shows() {
    colour_near "$card" "$(screen_colour 281 250)" && colour_near "$card" "$(screen_colour 700 310)"
}

press_key() {
    xdotool windowfocus --sync "$wid" key "$1"
    sleep 0.4
}

start_app
screenshot tour_first_start
card_shows || fail "the first start shows no tour card (colour $(screen_colour 281 250))"

# The first editor arms the tour without taking the keyboard focus; a press on the card's paper gives the page
# the focus and is swallowed by the card, which stays.
click_design 500 250
screenshot tour_card_pressed
card_shows || fail "a press on the card's paper ended the tour"
press_key Escape
screenshot tour_after_escape
card_shows && fail "Escape left the tour card on the page"

# "tips" at the foot of the page starts it again; Space and Right step on, Left steps back.
click_design 30 746
screenshot tour_from_tips
card_shows || fail "tips did not bring the tour card back"
[ ! -e "$editor_settings" ] || fail "starting or ending the tour wrote the settings file"

# The check box (its square at 405, 291 on the step-0 card) writes the flag at once.
click_design 411 297
[ -f "$editor_settings" ] || fail "ticking the box wrote no settings file"
grep -q '<VALUE name="tourOff" val="1"/>' "$editor_settings" || fail "ticking the box did not store tourOff: $(cat "$editor_settings")"
screenshot tour_ticked
press_key Escape

quit_app
grep -q 'name="filterState"' "$wrapper_settings" || fail "the wrapper saved no state at $wrapper_settings"
grep -q 'tourOff' "$wrapper_settings" && fail "the tour flag leaked into the wrapper's settings"
grep -q '<VALUE name="tourOff" val="1"/>' "$editor_settings" || fail "the wrapper's save lost the tour flag"

# Switched off: no card at the next start, yet "tips" still shows it, with the box ticked.
start_app
screenshot tour_switched_off
card_shows && fail "the tour showed although it was switched off"
click_design 30 746
screenshot tour_tips_when_off
card_shows || fail "tips did not start the tour while it is switched off"
press_key Escape
quit_app
grep -q '<VALUE name="tourOff" val="1"/>' "$editor_settings" || fail "the tour flag was lost"

echo "standalone tour: shown at the first start, ended by Escape, switched off by its check box"
