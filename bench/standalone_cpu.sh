#!/usr/bin/env bash
# CPU share of the open Standalone: the process's own CPU time (user + system, from /proc) over a stretch of
# wall time, on an X server of its own (Xvfb), the tour switched off. Two modes at two editor sizes (the default
# 800 x 629 and 1600 x 1257): no audio device, and audio running (a private JACK server on the dummy backend, pink
# noise from the probe client into the unmuted input, so the analyser and meters move). Each figure is also given as
# a ratio to the floor: a plain JUCE window of the same size repainting one kept image 30 times a second.
# The figures are measured one after another.
# Usage: bench/standalone_cpu.sh [Standalone program] [seconds per figure, default 20]
# $QUILLORY_JACK_PROBE and $QUILLORY_FLOOR_WINDOW name the probe client and the floor program when they are not
# in build/.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
app="${1:-$here/../build/Quillory_artefacts/Release/Standalone/Quillory}"
seconds="${2:-20}"
floor="${QUILLORY_FLOOR_WINDOW:-$here/../build/bench/quillory_floor_window}"
[ -x "$app" ] || { echo "no Standalone at $app"; exit 1; }
[ -x "$floor" ] || { echo "no floor window program at $floor"; exit 1; }
export QUILLORY_ARTEFACTS="${QUILLORY_ARTEFACTS:-$(mktemp -d /tmp/quillory-cpu-XXXXXX)}"

session_screen=2048x1536
source "$here/../tests/support/standalone_session.sh"
source "$here/../tests/support/jack_server.sh"

floor_pid=""
noise_pid=""
stop_pid() {
    if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}
trap 'stop_pid "$noise_pid"; stop_pid "$floor_pid"; session_cleanup; stop_jack_server; rm -rf "$jack_dir"' EXIT

# utime + stime of a process, in clock ticks.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Shares of one core, in per cent, of a process and of the X server over $seconds: sets share and x_share.
# utime + stime of each thread of a process: "tid name ticks" lines.
thread_ticks() {
    for stat in /proc/"$1"/task/*/stat; do
        awk '{ name = $2; for (i = 3; i <= NF && substr($0, index($0, name) + length(name) - 1, 1) != ")"; i++) ;
               n = split($0, f, ") "); split(f[n], r, " "); print FILENAME, $2, r[12] + r[13] }' "$stat" 2>/dev/null
    done | sed 's|/proc/[0-9]*/task/\([0-9]*\)/stat|\1|'
}

measure() {
    local ticks_per_second app_start x_start wall_start app_end x_end wall_end
    ticks_per_second=$(getconf CLK_TCK)
    [ -z "${QUILLORY_CPU_THREADS:-}" ] || thread_ticks "$1" >"$home/threads.before"
    app_start=$(cpu_ticks "$1")
    x_start=$(cpu_ticks "$xvfb_pid")
    wall_start=$(date +%s.%N)
    sleep "$seconds"
    app_end=$(cpu_ticks "$1")
    x_end=$(cpu_ticks "$xvfb_pid")
    wall_end=$(date +%s.%N)
    if [ -n "${QUILLORY_CPU_THREADS:-}" ]; then
        # Each thread's share, largest first.
        thread_ticks "$1" >"$home/threads.after"
        awk -v t="$ticks_per_second" -v w="$(awk -v a="$wall_start" -v b="$wall_end" 'BEGIN { print b - a }')" '
            NR == FNR { before[$1] = $3; next }
            { d = $3 - before[$1]; if (d > 0) printf "    thread %s %s: %.1f %%\n", $1, $2, 100 * d / t / w }' \
            "$home/threads.before" "$home/threads.after" | sort -t: -k2 -rn
    fi
    read -r share x_share < <(awk -v a="$((app_end - app_start))" -v x="$((x_end - x_start))" -v t="$ticks_per_second" \
        -v w0="$wall_start" -v w1="$wall_end" 'BEGIN { w = w1 - w0; printf "%.1f %.1f\n", 100 * a / t / w, 100 * x / t / w }')
}

# The floor window at the given content size: sets floor_share.
measure_floor() {
    "$floor" "$1" "$2" >"$home/floor.log" 2>&1 &
    floor_pid=$!
    [ -n "$(find_window '^Quillory floor$' 100)" ] || fail "the floor window did not appear"
    sleep 3
    measure "$floor_pid"
    floor_share=$share
    printf "floor %dx%d: %.1f %% of a core (x server %.1f %%)\n" "$1" "$2" "$share" "$x_share"
    stop_pid "$floor_pid"
    floor_pid=""
}

report() {
    awk -v what="$1" -v w="$ed_w" -v h="$ed_h" -v s="$share" -v f="$floor_share" -v x="$x_share" 'BEGIN {
        printf "standalone %s %dx%d: %.1f %% of a core (%.1fx floor; x server %.1f %%)\n", what, w, h, s, (f > 0 ? s / f : 0), x
    }'
}

# The Standalone with no audio device (an ALSA setup naming no device) and the input muted, as it opens by default.
measure_idle() {
    write_audio_setup ALSA "" "" 1
    input_banner=30
    start_app
    sleep 3 # start-up work is not counted
    measure "$app_pid"
    report idle
    quit_app
}

# The Standalone on the JACK server, pink noise at -18 dB RMS into its unmuted input.
measure_audio() {
    write_audio_setup JACK system system 0
    input_banner=0
    start_app
    wait_for_app_ports
    "$probe" --noise pink --level -18 --seconds $((seconds + 60)) --settle 0 >/dev/null 2>"$home/noise.log" &
    noise_pid=$!
    sleep 3
    kill -0 "$noise_pid" 2>/dev/null || fail "the noise client ended: $(cat "$home/noise.log")"
    measure "$app_pid"
    report "audio running"
    stop_pid "$noise_pid"
    noise_pid=""
    quit_app
}

set_tour_off
start_jack_server 48000 512

for width in 800 1600; do
    height=$(awk -v w="$width" 'BEGIN { printf "%d", w * 770 / 980 + 0.5 }')
    if [ -f "$HOME/.config/Quillory.settings" ] && saved_state >/dev/null 2>&1; then
        set_saved_params editorWidth="$width"
    fi
    measure_floor "$width" "$height"
    measure_idle
    [ "$ed_w" -eq "$width" ] || fail "the editor opened ${ed_w} wide, not $width"
    measure_audio
done
