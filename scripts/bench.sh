#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs one:
#   scripts/bench.sh load FILE.wav | save FILE.wav   the loading and saving stages, as name/value lines
#   scripts/bench.sh micro [google-benchmark flags]   the micro-benchmarks
#   scripts/bench.sh startup [RUNS]                   the graphics context's start-up, on Xvfb
#   scripts/bench.sh loading FILE.wav [RUNS]          the loading screen over the file, on Xvfb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" >&2
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/bench" -j 2 >/dev/null
if [ "${1:-}" = startup ]; then
    shift
    SDL_AUDIODRIVER=dummy exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/bench/bin/tavren-startup-bench" "$@"
fi
if [ "${1:-}" = loading ]; then
    shift
    SDL_AUDIODRIVER=dummy exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/bench/bin/tavren-loading-bench" "$@"
fi
if [ "${1:-}" = micro ]; then
    shift
    exec "$root/build/bench/tavren-microbench" "$@"
fi
exec "$root/build/bench/bin/tavren-bench" "$@"
