#!/usr/bin/env bash
# Configures and builds everything (Release) in build/; extra arguments go to the build step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${QUILLORY_BUILD_DIR:-$root/build}"
type="${QUILLORY_BUILD_TYPE:-Release}"
jobs="${QUILLORY_JOBS:-$(nproc 2>/dev/null || echo 4)}"
if [ ! -f "$build/CMakeCache.txt" ]; then
    # Configuring builds JUCE's helper program; without a level its build would use one core.
    CMAKE_BUILD_PARALLEL_LEVEL="$jobs" cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="$type" ${QUILLORY_CMAKE_ARGS:-}
fi
cmake --build "$build" --parallel "$jobs" "$@"
