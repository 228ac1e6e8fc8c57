#!/usr/bin/env bash
# Installs what is missing, builds tavren (Release) and starts it: scripts/run.sh [FILE.wav]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Installing and building report on standard error: standard output is the program's alone.
"$root/scripts/install-deps.sh" >&2
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target tavren >&2
exec "$root/build/release/bin/tavren" "$@"
