#!/usr/bin/env bash
# Builds the asset generator and redraws every picture under assets/images in place. Commit the result:
# the test of the committed pictures regenerates them and compares pixel for pixel.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target tavren-asset-generator
"$root/build/release/tavren-asset-generator" "$root/assets"
git -C "$root" status --short -- assets/images
