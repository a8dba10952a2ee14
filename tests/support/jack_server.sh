# Sourced after standalone_session.sh: a private JACK server on the dummy backend, the Standalone's saved audio
# setup, and the probe client (quillory_jack_probe) that feeds it and measures what comes back.
# Gives: start_jack_server, stop_jack_server, write_audio_setup, $probe; the server stops at exit.

jack_dir=$(mktemp -d /tmp/quillory-jack-XXXXXX)
jack_pid=""
export JACK_DEFAULT_SERVER="quillory-$$-${RANDOM}"
export JACK_NO_START_SERVER=1

probe="${QUILLORY_JACK_PROBE:-$support_dir/../../build/tests/quillory_jack_probe}"

stop_jack_server() {
    if [ -n "$jack_pid" ] && kill -0 "$jack_pid" 2>/dev/null; then
        kill "$jack_pid" 2>/dev/null || true
        wait "$jack_pid" 2>/dev/null || true
    fi
    jack_pid=""
}
# The Standalone goes first (session_cleanup), so that it never outlives its server.
trap 'session_cleanup; stop_jack_server; rm -rf "$jack_dir"' EXIT

# Starts jackd on the dummy backend under $JACK_DEFAULT_SERVER and waits until it answers: start_jack_server [rate] [period]
start_jack_server() {
    local rate="${1:-48000}" period="${2:-512}"
    command -v jackd >/dev/null || fail "no jackd (Debian's jackd2) on this machine"
    command -v jack_lsp >/dev/null || fail "no jack_lsp (Debian's jackd2) on this machine"
    [ -x "$probe" ] || fail "no JACK probe client at $probe"
    # No real-time scheduling: the dummy backend needs none, and a user without the rights would fail to start.
    jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r "$rate" -p "$period" >"$jack_dir/jackd.log" 2>&1 &
    jack_pid=$!
    for _ in $(seq 1 100); do
        if ! kill -0 "$jack_pid" 2>/dev/null; then
            cat "$jack_dir/jackd.log"
            fail "jackd could not start (its output is above)"
        fi
        jack_lsp >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    cat "$jack_dir/jackd.log"
    fail "jackd did not answer jack_lsp within 10 s (its output is above)"
}

# The Standalone's settings before its start: the audio setup (the DEVICESETUP element JUCE's AudioDeviceManager
# writes) and the input mute. write_audio_setup TYPE INPUT OUTPUT [mute 0|1]; "ALSA" "" "" opens no device.
# Other values in the file (the saved state) are kept.
write_audio_setup() {
    python3 - "$HOME/.config/Quillory.settings" "$@" <<'EOF'
import os, sys
import xml.etree.ElementTree as ET
path, kind, device_in, device_out = sys.argv[1:5]
mute = sys.argv[5] if len(sys.argv) > 5 else "0"
if os.path.exists(path):
    root = ET.parse(path).getroot()
else:
    os.makedirs(os.path.dirname(path), exist_ok=True)
    root = ET.Element("PROPERTIES")
for v in [v for v in root.findall("VALUE") if v.get("name") in ("audioSetup", "shouldMuteInput")]:
    root.remove(v)
setup = ET.SubElement(ET.SubElement(root, "VALUE", name="audioSetup"), "DEVICESETUP",
                      deviceType=kind, audioOutputDeviceName=device_out, audioInputDeviceName=device_in)
if kind == "JACK":
    setup.set("audioDeviceInChans", "11")
    setup.set("audioDeviceOutChans", "11")
ET.SubElement(root, "VALUE", name="shouldMuteInput", val=mute)
ET.ElementTree(root).write(path, encoding="UTF-8", xml_declaration=True)
EOF
}

# The saved audio setup's attribute: saved_audio_setup deviceType
saved_audio_setup() {
    python3 - "$HOME/.config/Quillory.settings" "$1" <<'EOF'
import sys
import xml.etree.ElementTree as ET
for v in ET.parse(sys.argv[1]).getroot().findall("VALUE"):
    if v.get("name") == "audioSetup":
        setup = v.find("DEVICESETUP")
        print(setup.get(sys.argv[2], "") if setup is not None else "")
EOF
}

# Waits until the Standalone's JACK ports are there: wait_for_app_ports
wait_for_app_ports() {
    for _ in $(seq 1 100); do
        [ "$(jack_lsp 2>/dev/null | grep -cE '^Quillory:(in|out)_[12]$')" -eq 4 ] && return 0
        sleep 0.1
    done
    jack_lsp || true
    fail "the Standalone's ports Quillory:in_1, in_2, out_1, out_2 did not appear in jack_lsp"
}
