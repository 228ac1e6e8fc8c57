#!/usr/bin/env bash
# tests/EndToEnd/screens.sh: the instructions and loading screens and the screen loop, as a user meets them.
# Usage: screens.sh TAVREN CLOSE_TOOL BENCH_TOOL ARTIFACTS_DIR
# Runs on the X display in DISPLAY (see cmake/run-under-xvfb.sh); the program finds its assets beside it.
set -uo pipefail
TAVREN=$1
E2E_CLOSE=$2
BENCH=$3
E2E_ARTIFACTS=$4
mkdir -p "$E2E_ARTIFACTS"
. "$(dirname "$0")/harness.sh"

# The default style's instructions background.
instructions_background='#484848'

instructions_close_with_ctrl_q() {
    e2e_start
    e2e_wait_main_window "tavren" || return 1
    e2e_wait_pixel "$E2E_WINDOW" 2 2 "$instructions_background" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

instructions_close_the_window() {
    e2e_start
    e2e_wait_main_window "tavren" || return 1
    e2e_close "$E2E_WINDOW"
    e2e_wait_exit 0
}

# A file that is no WAVE file: the error box, answered with Return, then the instructions screen. The file is read
# from the program's start on and refused long before the window is up; the box still comes once the window is.
not_a_wave_file() {
    local file="$E2E_DIR/not-a-wave.txt"
    printf 'hello\n' >"$file"
    e2e_start "$file"
    e2e_wait_box "Error loading file" || return 1
    [ -n "$(e2e_main_window)" ] || e2e_fail "the box came before the window" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_box_gone "Error loading file" || return 1
    e2e_wait_main_window "tavren" || return 1
    e2e_wait_pixel "$E2E_WINDOW" 2 2 "$instructions_background" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

# A recording whose writer was cut off before it wrote its sizes (a crash, a full disk, a power cut): its RIFF and
# data sizes are 0, its 20 seconds of audio behind them. The error box, not an empty recording that a save would
# write over; the file is left as it was, with nothing beside it.
unfinished_recording_is_refused() {
    mkdir -p "$E2E_DIR/recordings"
    local file="$E2E_DIR/recordings/unfinished.wav" copy="$E2E_DIR/unfinished-copy.wav"
    "$BENCH" generate "$file" 20 >/dev/null || { echo "FAIL: cannot generate $file" >&2; return 1; }
    local at
    for at in 4 40; do printf '\0\0\0\0' | dd of="$file" bs=1 seek="$at" conv=notrunc status=none; done
    cp "$file" "$copy"
    e2e_start "$file"
    e2e_wait_box "Error loading file" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_box_gone "Error loading file" || return 1
    e2e_wait_main_window "tavren" || return 1
    e2e_wait_pixel "$E2E_WINDOW" 2 2 "$instructions_background" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0 || return 1
    cmp -s "$file" "$copy" || e2e_fail "the file was changed" || return 1
    [ "$(ls -A "$E2E_DIR/recordings")" = unfinished.wav ] ||
        e2e_fail "left beside the file: $(ls -A "$E2E_DIR/recordings" | tr '\n' ' ')"
}

# A long recording: the loading title shows while it loads, and Ctrl+Q stops the load. An hour of audio loads
# in well under a second on a fast machine, which is still several times what seeing the title and pressing
# the keys take.
long_file_shows_the_loading_title() {
    local file="$E2E_ARTIFACTS/long.wav"
    [ -f "$file" ] || "$BENCH" generate "$file" 3600 >/dev/null || { echo "FAIL: cannot generate $file" >&2; return 1; }
    e2e_start "$file"
    e2e_wait_main_window "loading $file - tavren" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    # An hour loads in a fraction of a second: when the load ends between the chord's keys, the editing
    # screen starts with Ctrl already down and sees Q alone. Ctrl+Q then quits it (the recording is saved);
    # a loading screen that is still up must have quit on the first.
    local deadline=$((SECONDS + 5))
    while ! e2e_exited && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.05; done
    if ! e2e_exited && [ "$(e2e_title "$E2E_WINDOW")" != "loading $file - tavren" ]; then
        e2e_keys "$E2E_WINDOW" ctrl+q
    fi
    e2e_wait_exit 0
}

# The file named on the command line is read from the program's start on, beside the window's start-up: closing
# the window the moment it shows, before its renderer is up, abandons that read (or the load after it) and ends the
# program with status 0 as soon as it has started far enough to hear the close.
close_as_the_window_shows() {
    local file="$E2E_ARTIFACTS/long.wav"
    [ -f "$file" ] || "$BENCH" generate "$file" 3600 >/dev/null || { echo "FAIL: cannot generate $file" >&2; return 1; }
    e2e_start "$file"
    e2e_poll e2e_main_window_shown || e2e_fail "no main window" || return 1
    e2e_close "$E2E_MAIN"
    e2e_wait_exit 0
}
e2e_main_window_shown() { e2e_main_window >/dev/null; [ -n "$E2E_MAIN" ]; }

e2e_case instructions_close_with_ctrl_q
e2e_case instructions_close_the_window
e2e_case not_a_wave_file
e2e_case unfinished_recording_is_refused
e2e_case long_file_shows_the_loading_title
e2e_case close_as_the_window_shows
rm -f "$E2E_ARTIFACTS/long.wav"
e2e_finish
