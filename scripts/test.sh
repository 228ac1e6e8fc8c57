#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite on the Release build (checked for
# warnings), again under AddressSanitizer + UndefinedBehaviorSanitizer, the threaded suites under
# ThreadSanitizer, each fuzz target for a bounded time, and the benchmarks built. Each stage builds only what it
# runs. Prints each stage's minutes at the end. Exits non-zero on any failure.
#
# Jobs: as many as the machine has processors (nproc, which honours taskset), or CMAKE_BUILD_PARALLEL_LEVEL.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
fuzz_seconds=${FUZZ_SECONDS:-30}

# Each stage's name and minutes, printed when the script ends (also when a stage fails).
stage_names=()
stage_seconds=()
stage_started=$SECONDS
step() {
    close_stage
    stage_names+=("$*")
    stage_started=$SECONDS
    printf '\n==== %s\n' "$*"
}
close_stage() {
    if [ ${#stage_names[@]} -gt ${#stage_seconds[@]} ]; then
        stage_seconds+=($((SECONDS - stage_started)))
    fi
}
report_times() {
    close_stage
    printf '\n==== Minutes per stage (%s jobs)\n' "$jobs"
    local i
    for i in "${!stage_names[@]}"; do
        printf '%6.1f  %s\n' "$(awk -v s="${stage_seconds[$i]}" 'BEGIN { print s / 60 }')" "${stage_names[$i]}"
    done
    printf '%6.1f  %s\n' "$(awk -v s="$SECONDS" 'BEGIN { print s / 60 }')" "in all"
}
trap report_times EXIT

configure() { # dir, extra cmake arguments...
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}
build() { # dir, targets (all when none)...
    local dir=$1; shift
    if [ $# -gt 0 ]; then
        cmake --build "$dir" -j "$jobs" --target "$@"
    else
        cmake --build "$dir" -j "$jobs"
    fi
}

# Builds (as build does) and fails on any warning; from clean, the compiler cache replays each cached object's.
build_without_warnings() { # dir, targets (all when none)...
    local log
    log=$(mktemp)
    build "$@" 2>&1 | tee "$log"
    if grep -q 'warning:' "$log"; then
        echo "The build warned:"
        grep -A5 'warning:' "$log"
        exit 1
    fi
    rm -f "$log"
}

step "Install what is missing"
scripts/install-deps.sh

# The suite runs on the build users get: the Release build scripts/run.sh starts, in the directory it uses. The
# tests' own sources, no part of the program, compile at -O1: a quarter faster than -O3, and GCC's warnings that
# need optimisation still look at them.
step "Release build without warnings, and every test"
configure build/release -DCMAKE_BUILD_TYPE=Release -DTAVREN_TEST_COMPILE_OPTIONS=-O1
cmake --build build/release --target clean >/dev/null
build_without_warnings build/release
# Two tests a processor: on this build the end-to-end suites, the longest tests (ctest starts them first), spend most
# of their time waiting for the program's window to change (one alone left two processors two thirds idle), and the
# unit tests fill that time. The sanitized builds below keep their processors busy with one test each.
ctest --test-dir build/release --output-on-failure -j "$((jobs * 2))"

# The builds below only run tests: their libraries compile in batches, and with line tables only (-g1), which
# is all a sanitizer's report needs for its files and lines. The tests' own sources compile at -Og: instrumented,
# GoogleTest's macros and templates took twice as long to optimise at -O1 and were half of each build, while the
# code they test, where the tests spend their time, stays at -O1.
step "AddressSanitizer + UndefinedBehaviorSanitizer"
# At -O1 the instrumented tests run several times faster than unoptimised.
configure build/asan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" -DTAVREN_SANITIZE=address,undefined \
    -DTAVREN_UNITY_LIBRARIES=ON -DTAVREN_TEST_COMPILE_OPTIONS=-Og
build build/asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure -j "$jobs"

step "ThreadSanitizer (tests labelled threaded)"
configure build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-g1 -O1 -DNDEBUG" \
    -DTAVREN_SANITIZE=thread -DTAVREN_UNITY_LIBRARIES=ON -DTAVREN_TEST_COMPILE_OPTIONS=-Og
build build/tsan threaded_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threaded --no-tests=error

step "Fuzzing (${fuzz_seconds}s per target)"
# Optimised and with line tables only, as fuzzing builds usually are: quick to build, quick to run.
CXX=clang++-14 configure build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" -DTAVREN_FUZZ=ON -DTAVREN_UNITY_LIBRARIES=ON
build build/fuzz fuzz_targets
shopt -s nullglob
for target in build/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=${target##*/fuzz_}
    corpus=$(mktemp -d)
    # Seeds: text files under fuzz/seeds/NAME, and whatever a target writes when asked for seeds.
    [ -d "fuzz/seeds/$name" ] && cp -r "fuzz/seeds/$name/." "$corpus/"
    TAVREN_FUZZ_WRITE_SEEDS="$corpus" "$target" -runs=0 "$corpus" >/dev/null 2>&1 || true
    echo "fuzz $name"
    "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
        "$corpus" 2>"$corpus.log" || { tail -n 60 "$corpus.log"; exit 1; }
    tail -n 1 "$corpus.log"
    rm -rf "$corpus" "$corpus.log"
done

step "Benchmarks and the asset generator (Release, no warnings); scripts/run.sh"
build_without_warnings build/release benchmarks tavren-asset-generator
[ "$(scripts/run.sh --version)" = beta ] || { echo "scripts/run.sh printed more than the program's output"; exit 1; }

echo
echo "All tests passed."
