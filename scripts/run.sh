#!/usr/bin/env bash
# Installs what is missing, builds tavren (Release) and starts it: scripts/run.sh [FILE.wav]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target tavren
exec "$root/build/release/bin/tavren" "$@"
