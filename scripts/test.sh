#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain suite, the suite under
# AddressSanitizer + UndefinedBehaviorSanitizer, the threaded suites under ThreadSanitizer,
# and each fuzz target for a bounded time. Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-30}

step() { printf '\n==== %s\n' "$*"; }

build() { # dir, extra cmake arguments...
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

step "Build and test (RelWithDebInfo)"
build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build/test --output-on-failure -j "$jobs"

step "AddressSanitizer + UndefinedBehaviorSanitizer"
build build/asan -DCMAKE_BUILD_TYPE=Debug -DTAVREN_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure -j "$jobs"

step "ThreadSanitizer (tests labelled threaded)"
build build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREN_SANITIZE=thread
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threaded --no-tests=error

step "Fuzzing (${fuzz_seconds}s per target)"
CXX=clang++-14 build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREN_FUZZ=ON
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
step "Release build, as scripts/run.sh and scripts/bench.sh make it: no warnings"
build build/release-check -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
[ "$(scripts/run.sh --version)" = beta ] || { echo "scripts/run.sh printed more than the program's output"; exit 1; }

echo
echo "All tests passed."
