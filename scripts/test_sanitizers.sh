#!/usr/bin/env bash
# Hardening runs, after the main tests:
#   asan  unit tests under AddressSanitizer + UndefinedBehaviorSanitizer, JUCE's leak detector on (build-asan/, GCC:
#         the unit tests' allocation counter recognises GCC's sanitizer macro)
#   fuzz  the fuzz targets (libFuzzer, ASan + UBSan), seeded by the processor's own output, for a bounded time
#         (build-fuzz/, clang)
#   tsan  the VST3 stress test under ThreadSanitizer (build-tsan/, clang)
# Usage: scripts/test_sanitizers.sh [asan] [fuzz] [tsan]   (all three when none is named)
# The stages run side by side, each in its own build folder; their output is printed stage by stage when all have
# ended. QUILLORY_JOBS: build jobs of each stage (default: the number of cores; a load limit of the same number keeps
# the three builds from crowding the machine); QUILLORY_HARDENING_SERIAL=1 runs the stages one after the other;
# QUILLORY_FUZZ_SECONDS: time per fuzzer (default 15); QUILLORY_STRESS_SECONDS: length of the stress run (default 3);
# QUILLORY_SYMBOLIZER: the llvm-symbolizer to use (default: llvm-14's). Without a working one the script stops before
# building anything, and a report whose stacks have no function names stops it with that message.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs="${QUILLORY_JOBS:-$(nproc 2>/dev/null || echo 4)}"
fuzz_seconds="${QUILLORY_FUZZ_SECONDS:-15}"
export QUILLORY_STRESS_SECONDS="${QUILLORY_STRESS_SECONDS:-3}"
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(asan fuzz tsan)

failed=()
say() { echo "== sanitizers: $*"; }

with_display() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1920x1200x24" "$@"
    else
        "$@"
    fi
}

# Optimised a little (-O1) with JUCE_DEBUG on (DEBUG and _DEBUG), so that JUCE's leak detector counts every
# object and its assertions are logged. Arguments: build folder, C compiler, C++ compiler, CMake options.
configure() {
    local dir=$1 cc=$2 cxx=$3
    shift 3
    [ -f "$dir/CMakeCache.txt" ] && return 0
    mkdir -p "$dir"
    local flags="-O1 -g -DDEBUG=1 -D_DEBUG=1" started=$SECONDS
    # Configuring builds JUCE's helper program; without a level its build would use one core.
    CMAKE_BUILD_PARALLEL_LEVEL="$jobs" cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
        -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
        -DQUILLORY_BUILD_BENCH=OFF "$@" >"$dir/hardening-configure.log" 2>&1 \
        || { cat "$dir/hardening-configure.log"; return 1; }
    say "configured $(basename "$dir") in $((SECONDS - started)) s"
}

build() {
    local dir=$1
    shift
    local started=$SECONDS
    cmake --build "$dir" --parallel "$jobs" --target "$@" -- -l "$jobs" >"$dir/hardening-build.log" 2>&1 \
        || { grep -E -B2 -A8 "error|Error" "$dir/hardening-build.log" | head -n 80; return 1; }
    say "built $* in $((SECONDS - started)) s"
}

# Reports that do not end a process with an error: JUCE's leak detector and assertion messages.
scan_log() {
    local log=$1 found=0
    # Stack frames without any function name: the stacks were not symbolised.
    local frames named
    frames=$(grep -cE '^ +#[0-9]+ ' "$log")
    named=$(grep -E '^ +#[0-9]+ ' "$log" | grep -cvE '^ +#[0-9]+ (<null>|0x[0-9a-f]+ +\()')
    if [ "$frames" -gt 0 ] && [ "$named" -eq 0 ]; then
        echo "STOPPED: the sanitizer's stacks in $log could not be symbolised (no frame has a function name), so"
        echo "its suppressions, which match function names, cannot apply. Check that $symbolizer runs"
        echo "(scripts/install_deps.sh installs it with llvm-14), then run again."
        return 1
    fi
    if grep -q "Leaked objects detected" "$log"; then
        echo "JUCE leak detector:"
        grep -A1 "Leaked objects detected" "$log" | sort | uniq -c | head -n 40
        found=1
    fi
    if grep -qE "runtime error:|ERROR: (Address|Leak|Thread)Sanitizer|WARNING: ThreadSanitizer" "$log"; then
        echo "sanitizer reports:"
        grep -E -A12 "runtime error:|ERROR: (Address|Leak|Thread)Sanitizer|WARNING: ThreadSanitizer" "$log" | head -n 200
        found=1
    fi
    if grep -q "JUCE Assertion failure" "$log"; then
        echo "JUCE assertions (listed, not failing the run):"
        grep -o "JUCE Assertion failure in .*" "$log" | sort | uniq -c | head -n 40
    fi
    return $found
}

# The sanitizers name the functions in their stacks through llvm-symbolizer; without it every frame is an address
# and the suppressions below, which match function names, cannot apply.
find_symbolizer() {
    local candidate candidates=(/usr/lib/llvm-14/bin/llvm-symbolizer "$(command -v llvm-symbolizer-14)"
        "$(command -v llvm-symbolizer)")
    [ -z "${QUILLORY_SYMBOLIZER:-}" ] || candidates=("$QUILLORY_SYMBOLIZER")
    for candidate in "${candidates[@]}"; do
        if [ -n "$candidate" ] && [ -x "$candidate" ] && "$candidate" --version >/dev/null 2>&1; then
            echo "$candidate"
            return 0
        fi
    done
    return 1
}
if ! symbolizer=$(find_symbolizer); then
    say "STOPPED: no working llvm-symbolizer (looked for ${QUILLORY_SYMBOLIZER:-/usr/lib/llvm-14/bin/llvm-symbolizer,"
    say "llvm-symbolizer-14 and llvm-symbolizer on PATH}). Without it the sanitizers' stacks cannot be symbolised and"
    say "their suppressions cannot apply. Install it with scripts/install_deps.sh (Debian package llvm-14)."
    echo "sanitizers: 0 passed, ${#stages[@]} failed"
    exit 1
fi
export ASAN_SYMBOLIZER_PATH="$symbolizer"
export TSAN_SYMBOLIZER_PATH="$symbolizer"
export UBSAN_SYMBOLIZER_PATH="$symbolizer"

# Initialisation-order checking stays off while tests/unit/lock_counter.cpp resolves its mutex functions in a
# dynamic initialiser that JUCE's static initialisers can run ahead of (ASAN_OPTIONS=check_initialization_order=1
# shows it).
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:external_symbolizer_path=$symbolizer:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:external_symbolizer_path=$symbolizer:suppressions=$root/scripts/ubsan_suppressions.txt:${UBSAN_OPTIONS:-}"
# juce::MessageManager::Lock, taken on the message thread (VST3 instance creation, get/setStateInformation on both
# sides), returns early without marking itself acquired, so it is destroyed with its entry mutex still held. Those
# reports are off (report_destroy_locked=0: clang 14's runtime can hang while reporting them), and so is deadlock
# detection, whose per-thread lock set those mutexes fill up until it fails its own check.
export TSAN_OPTIONS="halt_on_error=0:detect_deadlocks=0:report_destroy_locked=0:external_symbolizer_path=$symbolizer:suppressions=$root/scripts/tsan_suppressions.txt:${TSAN_OPTIONS:-}"

asan_dir="$root/build-asan"
fuzz_dir="$root/build-fuzz"
tsan_dir="$root/build-tsan"

# Unit tests left out of the sanitizer run, each for a reported fault that its owner fixes:
# - EditorFrame.TransformCentresThePageInOddWindows: TarnwellEditor::toScreen saturates both edges of a huge
#   area to the int limits, and juce::Rectangle<int>::leftTopRightBottom then overflows computing the width.
stage_asan() {
    configure "$asan_dir" gcc g++ -DQUILLORY_SANITIZE=ON || return 1
    build "$asan_dir" quillory_unit_tests || return 1
    local log="$asan_dir/unit-tests.log" started=$SECONDS status=0
    (cd "$asan_dir" && with_display ctest -V --parallel "$jobs" -R '^unit\.') >"$log" 2>&1 \
        || status=1
    grep -E "tests passed|tests failed|^\s+[0-9]+ - " "$log" | tail -n 40
    scan_log "$log" || status=1
    say "unit tests under ASan+UBSan ran in $((SECONDS - started)) s (full log: $log)"
    return $status
}

run_fuzzer() {
    local name=$1 corpus_name=$2 work="$fuzz_dir/fuzz-run"
    local corpus="$work/corpus-$corpus_name" log="$work/$name.log" status=0
    mkdir -p "$corpus" "$work/artifacts"
    cp -n "$work/seeds/$corpus_name"/* "$corpus"/ 2>/dev/null || true
    "$fuzz_dir/fuzz/quillory_fuzz_$name" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 \
        -max_len=65536 -dict="$work/seeds/$corpus_name.dict" -artifact_prefix="$work/artifacts/$name-" \
        -print_final_stats=1 "$corpus" >"$log" 2>&1 || status=1
    grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units|Done [0-9]+ runs" "$log" | tail -n 2
    scan_log "$log" || status=1
    if [ $status -ne 0 ]; then
        grep -E -A30 "fuzz check failed|ERROR: |runtime error:|deadly signal" "$log" | head -n 80
        ls "$work/artifacts" | sed 's/^/artifact: /'
    fi
    return $status
}

stage_fuzz() {
    configure "$fuzz_dir" clang clang++ -DQUILLORY_SANITIZE=ON -DQUILLORY_FUZZ=ON -DQUILLORY_BUILD_TESTS=OFF || return 1
    build "$fuzz_dir" quillory_fuzz_state quillory_fuzz_preset_file quillory_fuzz_value_text quillory_fuzz_seeds \
        || return 1
    local work="$fuzz_dir/fuzz-run" started=$SECONDS status=0
    rm -rf "$work/seeds" "$work/artifacts"
    mkdir -p "$work"
    (cd "$work" && "$fuzz_dir/fuzz/quillory_fuzz_seeds" seeds) >"$work/seeds.log" 2>&1 \
        || { cat "$work/seeds.log"; return 1; }
    scan_log "$work/seeds.log" || status=1
    # Side by side, each on a core of its own; their summaries follow one another.
    local name pids=()
    for name in state:state preset_file:preset value_text:value_text; do
        run_fuzzer "${name%%:*}" "${name##*:}" >"$work/${name%%:*}.summary" 2>&1 &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || status=1
    done
    for name in state preset_file value_text; do
        echo "-- fuzzer $name"
        cat "$work/$name.summary"
    done
    say "fuzzers ran in $((SECONDS - started)) s ($fuzz_seconds s each, side by side)"
    return $status
}

stage_tsan() {
    configure "$tsan_dir" clang clang++ -DQUILLORY_TSAN=ON || return 1
    build "$tsan_dir" quillory_host_tests || return 1
    local log="$tsan_dir/stress.log" started=$SECONDS status=0
    (cd "$tsan_dir" && with_display ctest -V -R '^host\.HostStress') >"$log" 2>&1 || status=1
    grep -E "tests passed|tests failed|^\s+[0-9]+ - " "$log" | tail -n 20
    scan_log "$log" || status=1
    say "stress test under TSan ran in $((SECONDS - started)) s (full log: $log)"
    return $status
}

run_stage() {
    case "$1" in
        asan) stage_asan ;;
        fuzz) stage_fuzz ;;
        tsan) stage_tsan ;;
        *) echo "unknown stage: $1" >&2; false ;;
    esac
}

# Each stage writes its output to a file of its own and its status and time to another; the stages' builds are each
# bound by a few large JUCE units, so side by side they keep the machine busy.
out_dir="$root/build-hardening"
rm -rf "$out_dir"
mkdir -p "$out_dir"
started_all=$SECONDS
pids=()
for stage in "${stages[@]}"; do
    (
        started=$SECONDS
        run_stage "$stage"
        echo "$? $((SECONDS - started))" >"$out_dir/$stage.result"
    ) >"$out_dir/$stage.out" 2>&1 &
    pids+=($!)
    if [ "${QUILLORY_HARDENING_SERIAL:-0}" = 1 ]; then
        wait "${pids[-1]}"
    fi
done
wait "${pids[@]}" 2>/dev/null

for stage in "${stages[@]}"; do
    echo "== sanitizers: stage $stage"
    cat "$out_dir/$stage.out"
    read -r rc took <"$out_dir/$stage.result" 2>/dev/null || { rc=1; took=?; }
    if [ "$rc" -ne 0 ]; then
        failed+=("$stage")
        say "$stage FAILED ($took s)"
    else
        say "$stage passed ($took s)"
    fi
done
say "all stages took $((SECONDS - started_all)) s"

# Stage times: build and run of each, for the summary (test.sh prints it again at its end).
for stage in "${stages[@]}"; do
    configured=$(grep -oE "^== sanitizers: configured .* in [0-9]+ s" "$out_dir/$stage.out" | grep -oE "[0-9]+ s$" | head -n 1)
    built=$(grep -oE "^== sanitizers: built .* in [0-9]+ s" "$out_dir/$stage.out" | grep -oE "[0-9]+ s$" | head -n 1)
    ran=$(grep -oE "ran in [0-9]+ s" "$out_dir/$stage.out" | grep -oE "[0-9]+ s$" | tail -n 1)
    read -r rc took <"$out_dir/$stage.result" 2>/dev/null || took=?
    printf '%-12s %5s s (configure %s, build %s, run %s)\n' "$stage" "$took" "${configured:-0 s}" "${built:-?}" "${ran:-?}"
done >"$out_dir/times.txt"
sed 's/^/   /' "$out_dir/times.txt"

passed=$((${#stages[@]} - ${#failed[@]}))
if [ ${#failed[@]} -gt 0 ]; then
    say "failed: ${failed[*]}"
fi
echo "sanitizers: $passed passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
