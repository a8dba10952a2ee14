#!/usr/bin/env bash
# The real Standalone under Xvfb at its default size: the painted page captured as PNG artefacts, once with the
# factory preset "Clean Page" it opens with and once with seven bands of several shapes restored from its state.
# $1: the Standalone program.
set -euo pipefail

app="$1"
[ -x "$app" ] || { echo "no Standalone at $app"; exit 1; }
source "$(dirname "$0")/../support/standalone_session.sh"

# Captures the page and checks it is painted: a page with ink on it has many colours, a blank capture a few.
capture() {
    local colours
    colours=$(screenshot_png "$1")
    [ "$colours" -gt 200 ] || fail "$1 looks empty ($colours colours)"
    echo "kept $artefacts/$1.png (${ed_w}x${ed_h}, $colours colours)"
}

set_tour_off 1
start_app
[ "$ed_w" -eq 800 ] || fail "editor is $ed_w wide, not the default 800"
capture painting_standalone_clean_page
quit_app
[ "$(saved_state | grep -o 'preset="[^"]*"' | head -1)" = 'preset="Clean Page"' ] || fail "Clean Page was not loaded"

# Seven bands: low cut, low shelf with tube, dynamic bell, bell with punch, notch, high shelf, brickwall high cut.
set_saved_params \
    on1=1 type1=3 freq1=40 slope1=2 \
    on2=1 type2=1 freq2=110 gain2=4 tube2=50 \
    on3=1 type3=0 freq3=400 gain3=-5 q3=2 dyn3=1 range3=-8 \
    on4=1 type4=0 freq4=1500 gain4=6 punch4=60 \
    on5=1 type5=5 freq5=4000 q5=4 \
    on6=1 type6=2 freq6=8000 gain6=3 \
    on7=1 type7=4 freq7=16000 slope7=4
start_app
capture painting_standalone_several_shapes
quit_app
[ "$(saved_param type5)" = "5" ] || fail "the restored state lost its notch"
echo "PASS"
