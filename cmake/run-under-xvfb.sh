#!/usr/bin/env bash
# Runs a test program on a display of its own: a fresh Xvfb server, on which SDL renders through Mesa's GL
# driver. When something it needs is missing it fails and names the Debian package: it never passes without
# having run the program.
#
# The server picks its own free display number (-displayfd) and reports it once it listens, so several of
# these may start at the same moment (ctest -j) without two of them claiming one display, as xvfb-run -a can.
set -uo pipefail
missing=()
for package in xvfb xauth libgl1-mesa-dri; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "cannot run $1 on a display: missing package(s) ${missing[*]} (scripts/install-deps.sh installs them)" >&2
    exit 1
fi

scratch=$(mktemp -d) || exit 1
server=
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

mkfifo "$scratch/display"
# -noreset: the server would otherwise reset whenever its last client leaves, and a program started in that
# moment cannot connect.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$scratch/display" 2>"$scratch/xvfb.log" &
server=$!
# The server writes its display number and a newline once it accepts connections; a server that dies first
# closes the pipe and the read ends empty. The timeout bounds a server that hangs before either.
display=$(timeout 30 head -n 1 "$scratch/display")
if [ -z "$display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
fi
DISPLAY=":$display" "$@"
