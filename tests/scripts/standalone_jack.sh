#!/usr/bin/env bash
# The Standalone on a private JACK server (dummy backend): a saved JACK setup is restored at start and kept at quit,
# a sine through the default page comes back unchanged, a +12 dB bell at its frequency makes it 12 dB louder, and the
# input and output meters move while the sine flows. Fails when jackd cannot start.
# $1: the Standalone program; $QUILLORY_JACK_PROBE: the probe client.
set -euo pipefail

app="$1"
[ -x "$app" ] || { echo "no Standalone at $app"; exit 1; }

source "$(dirname "$0")/../support/standalone_session.sh"
source "$(dirname "$0")/../support/jack_server.sh"

# JUCE opens libjack when it scans for devices: the program must start where JACK is not installed.
ldd "$app" | grep -q libjack && fail "the Standalone links libjack"

start_jack_server 48000 512
set_tour_off
write_audio_setup JACK system system 0
input_banner=0

# Feeds a sine through the Standalone and checks both channels' gain: expect_gain HZ LEVEL GAIN_DB WHAT
expect_gain() {
    local result
    result=$("$probe" --sine "$1" --level "$2" --seconds 3 --settle 1.5) || fail "the probe could not run ($3 dB case)"
    echo "$4: $result"
    awk -v r="$result" -v want="$3" 'BEGIN {
        n = split(r, kv, /[ =]/); for (i = 1; i < n; i += 2) v[kv[i]] = kv[i + 1]
        for (c = 1; c <= 2; ++c) { d = v["out" c "_db"] - v["fed_db"] - want; if (d < -0.1 || d > 0.1) exit 1 }
    }' || fail "$4: the gain is not ${3} dB within 0.1 dB"
}

# Pixels that differ inside a design rectangle between two screen grabs: changed_pixels a.xwd b.xwd x0 y0 x1 y1
changed_pixels() {
    local x0 y0
    design_to_screen "$3" "$4"
    x0=$sx y0=$sy
    design_to_screen "$5" "$6"
    python3 "$support_dir/xwd_to_png.py" --changed "$1" "$2" "$x0" "$y0" $((sx - x0)) $((sy - y0))
}

# After a quit: nothing leaked or asserted in the program's output.
expect_quiet_log() {
    if grep -Eiq "leaked objects|JUCE Assertion|segmentation|terminate called" "$home/app.log"; then
        fail "the Standalone reported trouble"
    fi
}

# First start: the saved JACK setup opens the server's "system" device, and the default page is flat.
start_app
wait_for_app_ports

# The meters at rest, twice (nothing on the page moves by itself), then with a sine flowing.
screenshot standalone_jack_silent
cp "$home/screen.xwd" "$home/silent1.xwd"
sleep 0.5
screenshot standalone_jack_silent
cp "$home/screen.xwd" "$home/silent2.xwd"
"$probe" --sine 1000 --level -6 --seconds 4 --settle 1 >"$home/meter_probe.txt" &
meter_probe=$!
sleep 2.5
screenshot standalone_jack_meters
cp "$home/screen.xwd" "$home/flowing.xwd"
wait "$meter_probe" || fail "the probe failed while the meters were captured"
for meter in "input 26 78 50 400" "output 953 78 977 400"; do
    read -r name x0 y0 x1 y1 <<<"$meter"
    still=$(changed_pixels "$home/silent1.xwd" "$home/silent2.xwd" "$x0" "$y0" "$x1" "$y1")
    moved=$(changed_pixels "$home/silent1.xwd" "$home/flowing.xwd" "$x0" "$y0" "$x1" "$y1")
    echo "$name meter: $still pixels changed at rest, $moved with the sine"
    [ "$still" -eq 0 ] || fail "the $name meter changed with no signal"
    [ "$moved" -gt 50 ] || fail "the $name meter did not move with the sine"
done

for hz in 60 1000 12000; do
    expect_gain "$hz" -20 0 "default page, $hz Hz"
done
quit_app
expect_quiet_log

[ "$(saved_audio_setup deviceType)" = JACK ] || fail "the saved setup no longer names JACK"
[ "$(saved_audio_setup audioOutputDeviceName)" = system ] || fail "the saved setup lost its JACK device"
jack_lsp | grep -q '^Quillory:' && fail "the Standalone's ports outlived it"

# Second start: band 4 as a +12 dB bell at 1 kHz, restored from the saved state.
set_saved_params on4=1 type4=0 freq4=1000 gain4=12
start_app
wait_for_app_ports
expect_gain 1000 -24 12 "band 4 +12 dB bell at 1 kHz"
quit_app
expect_quiet_log
[ "$(saved_param gain4)" = 12 ] || fail "the saved state lost band 4's gain"

echo "PASS"
