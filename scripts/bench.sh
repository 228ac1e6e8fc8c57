#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs one:
#   scripts/bench.sh load FILE.wav | save FILE.wav   the loading and saving stages, as name/value lines
#   scripts/bench.sh generate FILE.wav [SECONDS]      a narration-like test file
#   scripts/bench.sh micro [google-benchmark flags]   the micro-benchmarks
#   scripts/bench.sh startup [RUNS]                   the graphics context's start-up, on Xvfb
#   scripts/bench.sh startup FILE.wav                 the real program on Xvfb: start-up to the editing screen
#                                                     and peak memory, beside the loading stages of the same file
#   scripts/bench.sh loading FILE.wav [RUNS]          the loading screen over the file, on Xvfb: its time and
#                                                     its frame gaps (median, p99, largest, by run and stage)
#   scripts/bench.sh playing FILE.wav [SECONDS]       the editing screen while the file plays with the view
#                                                     following, on Xvfb with SDL's dummy audio driver
#   scripts/bench.sh style-sizes FILE.wav [SECONDS]   both screens' frame work with every style size set to
#                                                     1, 100000, 2^31 and 2^32 + 1, and with the resize bar's
#                                                     alone at 100000 and 2^31, beside the default style
#   scripts/bench.sh input FILE.wav                   the real program on Xvfb: a key right after bursts of
#                                                     pointer motion beside the key alone, and its processor
#                                                     time while nobody uses it
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" >&2
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
bin="$root/build/bench/bin"
# Builds only what the benchmark runs.
build() { cmake --build "$root/build/bench" -j 2 --target "$@" >/dev/null; }
# -noreset: one program after another, none may meet the server resetting after the last one left.
xvfb() { SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" "$@"; }

# The program on one file: from its start to the first frame of the editing screen (the title's save gauge
# appears), its peak memory, and the same for the program started without a file (up to the first frame of
# its instructions screen, whose background is the default style's), beside load_total_s of the file. The
# program runs with the default settings and style, in a configuration directory of its own.
startup_on_file() {
    local file=$1
    [ -f "$file" ] || { echo "no such file: $file" >&2; exit 1; }
    file=$(realpath "$file")
    bench_config=$(mktemp -d)
    trap 'rm -rf "$bench_config"' EXIT
    # The loading stages first: they also bring the file into the page cache for the program's run.
    local load
    load=$("$bin/tavren-bench" load "$file")
    echo "file_mib $(awk -v b="$(stat -c %s "$file")" 'BEGIN { printf "%.1f", b / 1048576 }')"
    XDG_CONFIG_HOME="$bench_config" xvfb bash -c '
        "$1/tavren-first-frame-bench" --title-prefix "☰ " -- "$1/tavren" "$2" &&
        "$1/tavren-first-frame-bench" --name empty --title-prefix tavren --pixel 2 2 484848 -- "$1/tavren"' \
        _ "$bin" "$file"
    grep -E '^load_total_s ' <<<"$load"
}

case "${1:-}" in
startup)
    if [ $# -ge 2 ] && ! [[ $2 =~ ^[0-9]+$ ]]; then
        build tavren tavren-bench tavren-first-frame-bench
        startup_on_file "$2"
    else
        shift
        build tavren-startup-bench
        xvfb "$bin/tavren-startup-bench" "$@"
    fi
    ;;
loading | playing)
    screen=$1
    shift
    build "tavren-$screen-bench"
    xvfb "$bin/tavren-$screen-bench" "$@"
    ;;
style-sizes)
    [ $# -ge 2 ] || { echo "usage: scripts/bench.sh style-sizes FILE.wav [SECONDS]" >&2; exit 2; }
    build tavren-loading-bench tavren-playing-bench
    # The loading screen over the file once, then the editing screen while it plays for SECONDS (default 5),
    # for each size: the work of a frame must not grow with a size beyond the window. A resize bar alone that
    # large fills the window between the toolbar and the full waveform.
    for size in default 1 100000 2147483648 4294967297 bar100000 bar2147483648; do
        case $size in
        default) style=() ;;
        bar*) style=(--resize-bar-size "${size#bar}") ;;
        *) style=(--style-size "$size") ;;
        esac
        xvfb "$bin/tavren-loading-bench" "${style[@]}" "$2" 1 | sed -n "s/^frame_work_s_/${size}_loading_frame_work_s_/p"
        xvfb "$bin/tavren-playing-bench" "${style[@]}" "$2" "${3:-5}" |
            sed -n -E "s/^(frame_(work|cpu)_s_(median|max|p99)|frames_over_16ms) /${size}_editing_\1 /p"
    done
    ;;
input)
    [ $# -ge 2 ] && [ -f "$2" ] || { echo "usage: scripts/bench.sh input FILE.wav" >&2; exit 2; }
    build tavren tavren-input-bench
    file=$(realpath "$2")
    # Default settings and style, in a configuration directory of the run's own.
    bench_config=$(mktemp -d)
    trap 'rm -rf "$bench_config"' EXIT
    XDG_CONFIG_HOME="$bench_config" xvfb "$bin/tavren-input-bench" "$bin/tavren" "$file"
    ;;
micro)
    shift
    build tavren-microbench
    exec "$root/build/bench/tavren-microbench" "$@"
    ;;
*)
    build tavren-bench
    exec "$bin/tavren-bench" "$@"
    ;;
esac
