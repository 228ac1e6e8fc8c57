#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain suite, the suite under
# AddressSanitizer + UndefinedBehaviorSanitizer, the threaded suites under ThreadSanitizer,
# each fuzz target for a bounded time, and the Release build checked for warnings. Each stage builds
# only what it runs. Prints each stage's minutes at the end. Exits non-zero on any failure.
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

step "Install what is missing"
scripts/install-deps.sh

step "Build and test (RelWithDebInfo)"
configure build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
build build/test
ctest --test-dir build/test --output-on-failure -j "$jobs"

step "AddressSanitizer + UndefinedBehaviorSanitizer"
configure build/asan -DCMAKE_BUILD_TYPE=Debug -DTAVREN_SANITIZE=address,undefined
build build/asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure -j "$jobs"

step "ThreadSanitizer (tests labelled threaded)"
configure build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREN_SANITIZE=thread
build build/tsan threaded_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threaded --no-tests=error

step "Fuzzing (${fuzz_seconds}s per target)"
CXX=clang++-14 configure build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREN_FUZZ=ON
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

# The Release build is the one scripts/run.sh starts: built from clean here (the compiler cache replays each
# object's warnings), every source it compiles must compile without a warning.
step "Release build, as scripts/run.sh and scripts/bench.sh make it: no warnings"
configure build/release -DCMAKE_BUILD_TYPE=Release
log=$(mktemp)
cmake --build build/release --target clean >/dev/null
build build/release tavren benchmarks tavren-asset-generator 2>&1 | tee "$log"
if grep -q 'warning:' "$log"; then
    echo "The Release build warned:"
    grep -A5 'warning:' "$log"
    exit 1
fi
rm -f "$log"
[ "$(scripts/run.sh --version)" = beta ] || { echo "scripts/run.sh printed more than the program's output"; exit 1; }

echo
echo "All tests passed."
