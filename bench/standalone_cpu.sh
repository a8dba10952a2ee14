#!/usr/bin/env bash
# CPU share of the open Standalone: the process's own CPU time (user + system, from /proc) over a stretch of
# wall time, with its editor open at the default size on an X server of its own (Xvfb), the tour switched off.
# Usage: bench/standalone_cpu.sh [Standalone program] [seconds, default 20]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
app="${1:-$here/../build/Quillory_artefacts/Release/Standalone/Quillory}"
seconds="${2:-20}"
[ -x "$app" ] || { echo "no Standalone at $app"; exit 1; }
export QUILLORY_ARTEFACTS="${QUILLORY_ARTEFACTS:-$(mktemp -d /tmp/quillory-cpu-XXXXXX)}"

source "$here/../tests/support/standalone_session.sh"

# utime + stime of a process, in clock ticks.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

set_tour_off
start_app
sleep 3 # start-up work is not counted

ticks_per_second=$(getconf CLK_TCK)
app_start=$(cpu_ticks "$app_pid")
x_start=$(cpu_ticks "$xvfb_pid")
wall_start=$(date +%s.%N)
sleep "$seconds"
app_end=$(cpu_ticks "$app_pid")
x_end=$(cpu_ticks "$xvfb_pid")
wall_end=$(date +%s.%N)

awk -v a="$((app_end - app_start))" -v x="$((x_end - x_start))" -v t="$ticks_per_second" \
    -v w0="$wall_start" -v w1="$wall_end" -v width="$ed_w" -v height="$ed_h" 'BEGIN {
    wall = w1 - w0
    printf "editor standalone cpu %dx%d: %.1f %% of one core over %.1f s\n", width, height, 100 * a / t / wall, wall
    printf "editor standalone x server cpu: %.1f %% of one core\n", 100 * x / t / wall
}'

quit_app
