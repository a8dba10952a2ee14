#!/usr/bin/env bash
# Sets up, builds everything and runs every test through ctest (under xvfb-run when there is no display),
# then the sanitizer, fuzz and thread-sanitizer runs of scripts/test_sanitizers.sh (QUILLORY_SANITIZERS=0 skips them).
# The time of each stage is printed as it ends and again at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc 2>/dev/null || echo 4)
status=0
times=()
started_all=$SECONDS
hardening_ran=0

# Runs one stage and notes its time: stage name, then the command.
timed() {
    local name=$1 started=$SECONDS rc=0
    shift
    "$@" || rc=$?
    times+=("$(printf '%-12s %5d s%s' "$name" $((SECONDS - started)) "$([ $rc -eq 0 ] || echo ' FAILED')")")
    echo "== test: $name took $((SECONDS - started)) s"
    return $rc
}

run_ctest() {
    cd "$root/build"
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure --parallel "$jobs" "$@"
    else
        ctest --output-on-failure --parallel "$jobs" "$@"
    fi
}

summary() {
    echo "== test: stage times"
    for line in "${times[@]}"; do
        echo "   $line"
    done
    if [ "$hardening_ran" = 1 ] && [ -f "$root/build-hardening/times.txt" ]; then
        sed 's/^/     /' "$root/build-hardening/times.txt"
    fi
    echo "   total        $((SECONDS - started_all)) s"
}
trap summary EXIT

timed set-up "$root/scripts/setup.sh"
timed build "$root/scripts/build.sh"
timed ctest run_ctest "$@" || status=1
if [ "${QUILLORY_SANITIZERS:-1}" != 0 ]; then
    hardening_ran=1
    timed hardening "$root/scripts/test_sanitizers.sh" || status=1
fi
exit $status
