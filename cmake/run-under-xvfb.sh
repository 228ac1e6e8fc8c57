#!/usr/bin/env bash
# Runs a test program on a display of its own: a fresh Xvfb server, on which SDL renders through Mesa's GL
# driver. When something it needs is missing it fails and names the Debian package: it never passes without
# having run the program.
set -uo pipefail
missing=()
for package in xvfb xauth libgl1-mesa-dri; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "cannot run $1 on a display: missing package(s) ${missing[*]} (scripts/install-deps.sh installs them)" >&2
    exit 1
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
