#!/usr/bin/env bash
# Installs whatever Debian packages the build, the program and the tests need and are missing.
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config
    clang-14 libclang-rt-14-dev
    libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libyaml-dev
    # Xlib's connection to the X server as XCB sees it: which windows are the program's own.
    libx11-xcb-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth libgl1-mesa-dri fonts-dejavu-core
    # End-to-end tests: keys and focus, window properties, a core font for SDL's X11 message boxes,
    # screenshots and pixels, and Xlib for the tool that closes a window as a window manager would.
    xdotool x11-utils xfonts-base imagemagick libx11-dev
    # Other programs that must read the files a save writes.
    sox ffmpeg
    # Extended attributes set and read on a file a save must keep them on.
    attr
    # The shell's own sleep, for the end-to-end suites' waits (tests/EndToEnd/harness.sh).
    bash-builtins
    # The end-to-end tool that drops files on the window through XDND (run with Debian's /usr/bin/python3),
    # and a window manager for the cases that cover, minimise and restore the window or drop under one.
    python3-xlib openbox
    # The input benchmark's pointer and keys, through the XTest extension.
    libxtst-dev
    # A compiler cache: a test run after a build on the same machine reuses its objects.
    ccache
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
fi
