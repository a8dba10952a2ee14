#!/usr/bin/env bash
# The Standalone follows its JACK server (dummy backend, private name) without the settings dialog: when the server
# stops while a sine flows, a notice strip shows under the title bar; when it starts again, the ports, the sine
# through the flat page and the window come back. A start with no server shows the notice too and plays once the
# server starts; choosing ALSA and then JACK in the dialog while no server runs does not replace the saved devices,
# and the saved setup still names the JACK devices after each quit. Prints the time to notice and to come back.
# $1: the Standalone program; $QUILLORY_JACK_PROBE: the probe client.
set -euo pipefail

app="$1"
[ -x "$app" ] || { echo "no Standalone at $app"; exit 1; }

source "$(dirname "$0")/../support/standalone_session.sh"
source "$(dirname "$0")/../support/jack_server.sh"

set_tour_off
write_audio_setup JACK system system 0
input_banner=0
# How long the Standalone may take to show the notice or to play again.
limit_ms=5000

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The window's frame from xwininfo: sets win_x win_y win_w win_h.
measure_window() {
    local info
    info=$(xwininfo -id "$wid")
    win_x=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
    win_y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
    win_w=$(awk '/Width:/ { print $2 }' <<<"$info")
    win_h=$(awk '/Height:/ { print $2 }' <<<"$info")
}

# Waits until the notice strip is shown or gone, as a user sees it: the window 30 pixels taller than the editor
# needs and the strip's colour under the title bar. Keeps the whole window as the PNG artefact <name>.png and
# prints the wait in ms: wait_for_notice shown|gone name since_ms
wait_for_notice() {
    local want="$1" start="$3" colour
    while :; do
        measure_window
        xwd -root -silent >"$home/screen.xwd"
        colour=$(python3 "$support_dir/xwd_to_png.py" --pixel "$home/screen.xwd" \
            $((win_x + win_w - border - 12)) $((win_y + border + 26 + 12)))
        if [ "$want" = shown ]; then
            [ "$win_h" -eq $((rest_h + 30)) ] && colour_near fafad2 "$colour" && break
        else
            [ "$win_h" -eq "$rest_h" ] && ! colour_near fafad2 "$colour" && break
        fi
        [ $(($(now_ms) - start)) -lt "$limit_ms" ] || fail "the notice is not $want after ${limit_ms} ms (height $win_h, colour $colour)"
        sleep 0.05
    done
    waited=$(($(now_ms) - start))
    python3 "$support_dir/xwd_to_png.py" "$home/screen.xwd" "$artefacts/$2.png" "$win_x" "$win_y" "$win_w" "$win_h" ||
        fail "could not write $artefacts/$2.png"
}

# Waits for the Standalone's four ports: wait_for_ports since_ms; sets ports_ms.
wait_for_ports() {
    while [ "$(jack_lsp 2>/dev/null | grep -cE '^Quillory:(in|out)_[12]$')" -ne 4 ]; do
        [ $(($(now_ms) - $1)) -lt "$limit_ms" ] || fail "the Standalone's ports did not come back within ${limit_ms} ms"
        sleep 0.05
    done
    ports_ms=$(($(now_ms) - $1))
}

# A sine through the flat page comes back unchanged on both channels.
expect_flat_sine() {
    local result
    result=$("$probe" --sine 1000 --level -20 --seconds 2 --settle 1) || fail "the probe could not run"
    echo "sine through the flat page: $result"
    awk -v r="$result" 'BEGIN {
        n = split(r, kv, /[ =]/); for (i = 1; i < n; i += 2) v[kv[i]] = kv[i + 1]
        for (c = 1; c <= 2; ++c) { d = v["out" c "_db"] - v["fed_db"]; if (d < -0.1 || d > 0.1) exit 1 }
    }' || fail "the sine does not pass unchanged"
}

# Opens Options > Audio/MIDI Settings... and chooses device types in its type box, one after another, with the
# keys of the box's menu: choose_device_types Up Down (ALSA sits above JACK), then closes the dialog.
choose_device_types() {
    local dialog info dx dy
    measure_window
    xdotool mousemove $((win_x + 35)) $((win_y + 17)) click 1
    sleep 0.5
    xdotool mousemove $((win_x + 110)) $((win_y + 27)) click 1
    dialog=$(find_window '^Audio/MIDI Settings$' 50)
    [ -n "$dialog" ] || fail "the settings dialog did not open"
    info=$(xwininfo -id "$dialog")
    dx=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
    dy=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
    for key in "$@"; do
        xdotool mousemove $((dx + 300)) $((dy + 62)) click 1
        sleep 0.4
        xdotool key "$key" Return
        sleep 0.6
    done
    xdotool key Escape
    sleep 0.3
}

expect_saved_jack_setup() {
    [ "$(saved_audio_setup deviceType)" = JACK ] || fail "the saved setup no longer names JACK"
    [ "$(saved_audio_setup audioOutputDeviceName)" = system ] || fail "the saved setup lost its JACK output"
    [ "$(saved_audio_setup audioInputDeviceName)" = system ] || fail "the saved setup lost its JACK input"
}

# The server stops while the sine flows, and starts again.
start_jack_server 48000 512
start_app
wait_for_app_ports
measure_window
rest_h=$win_h
"$probe" --sine 1000 --level -20 --seconds 6 --settle 1 >/dev/null &
feeding=$!
sleep 1
stop_jack_server
stopped=$(now_ms)
wait "$feeding" || true
wait_for_notice shown standalone_jack_server_stopped "$stopped"
echo "time to notice the stopped server (from its exit): $waited ms"
restarted=$(now_ms)
start_jack_server 48000 512
wait_for_ports "$restarted"
wait_for_notice gone standalone_jack_server_back "$restarted"
echo "time to come back after the server restarted: ports $ports_ms ms, notice gone $waited ms"
expect_flat_sine
quit_app
expect_saved_jack_setup

# A start with no server: the type chosen again as ALSA and then JACK in the dialog, which finds no JACK clients,
# does not replace the saved devices.
stop_jack_server
start_app
wait_for_notice shown standalone_jack_server_before_dialog "$(now_ms)"
choose_device_types Up Down
quit_app
expect_saved_jack_setup

# A start with no server, then the server starts.
started=$(now_ms)
start_app
wait_for_notice shown standalone_jack_server_missing "$started"
echo "time to notice the missing server (from the program's start): $waited ms"
jack_started=$(now_ms)
start_jack_server 48000 512
wait_for_ports "$jack_started"
wait_for_notice gone standalone_jack_server_started "$jack_started"
echo "time to play once the server started: ports $ports_ms ms, notice gone $waited ms"
expect_flat_sine
quit_app
expect_saved_jack_setup
if grep -Eiq "leaked objects|JUCE Assertion|segmentation|terminate called" "$home/app.log"; then
    fail "the Standalone reported trouble"
fi

echo "PASS"
