#!/usr/bin/env bash
# Sets up, builds everything and runs every test through ctest (under xvfb-run when there is no display),
# then the sanitizer, fuzz and thread-sanitizer runs of scripts/test_sanitizers.sh (QUILLORY_SANITIZERS=0 skips them).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
jobs=$(nproc 2>/dev/null || echo 4)
status=0
cd "$root/build"
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure --parallel "$jobs" "$@" || status=1
else
    ctest --output-on-failure --parallel "$jobs" "$@" || status=1
fi
if [ "${QUILLORY_SANITIZERS:-1}" != 0 ]; then
    "$root/scripts/test_sanitizers.sh" || status=1
fi
exit $status
