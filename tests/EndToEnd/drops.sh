#!/usr/bin/env bash
# tests/EndToEnd/drops.sh: files dropped on the window as a file manager drags and drops them (XDND, through
# xdnd-drop.py beside this script): on the instructions screen, during a load, on the editing screen with saved
# and with unsaved work; files that cannot be opened; paths with spaces, non-ASCII letters, "%" and "#";
# several files in one drop; a drag given up while a box holds the window; a source that refuses the paths;
# and, under a window manager (openbox), drops from every side at the centre and near the edges, and one the
# moment the window shows. tests/EndToEnd/drop-stress.sh makes many more.
# Usage: drops.sh TAVREN CLOSE_TOOL BENCH_TOOL TONE_TOOL ARTIFACTS_DIR
# Runs on the X display in DISPLAY (see cmake/run-under-xvfb.sh); the program finds its assets beside it.
set -uo pipefail
TAVREN=$1
E2E_CLOSE=$2
BENCH=$3
TONE=$4
E2E_ARTIFACTS=$5
mkdir -p "$E2E_ARTIFACTS"
# Titles and paths hold UTF-8: xprop prints them as they are only in a UTF-8 locale.
export LC_ALL=C.UTF-8
. "$(dirname "$0")/harness.sh"
. "$(dirname "$0")/dropping.sh"

pristine="$E2E_ARTIFACTS/take3-pristine.wav"
"$TONE" "$pristine" || { echo "FAIL: cannot write $pristine" >&2; exit 1; }
# The default style's instructions background.
instructions_background='#484848'

# A recording of the given name in the case's directory (the name may hold a path below it).
recording() {
    mkdir -p "$(dirname "$E2E_DIR/$1")"
    cp "$pristine" "$E2E_DIR/$1"
    echo "$E2E_DIR/$1"
}

# Waits until the editing screen shows the file, saved.
wait_editing() { e2e_wait_main_window "☰ $(basename "$1") - tavren - $1"; }

main_window_exists() { e2e_main_window >/dev/null; [ -n "$E2E_MAIN" ]; }

# Starts the program without a file and waits for the drop window.
start_instructions() {
    e2e_start
    e2e_wait_main_window "tavren" || return 1
    e2e_wait_pixel "$E2E_WINDOW" 2 2 "$instructions_background"
}

# Starts the program on a file and waits for its editing screen.
start_editing() {
    e2e_start "$1"
    wait_editing "$1"
}

# Removes the first tone (a right click on it in the detail waveform): the work is unsaved.
edit_once() {
    timeout 10 xdotool mousemove --window "$E2E_WINDOW" 200 200
    sleep 0.2
    timeout 10 xdotool mousedown 3
    sleep 0.1
    timeout 10 xdotool mouseup 3
    e2e_poll title_starts "☷ " || e2e_fail "the edit did not happen" || return 1
}
title_starts() { [[ "$(e2e_title "$E2E_WINDOW")" == "$1"* ]]; }

# True when no window but the program's main one has a title (a message box always has one).
no_box() { [ -z "$(e2e_windows | awk -v main="$E2E_MAIN" '$1 != main && NF > 1')" ]; }

quit() {
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

drop_on_the_instructions_screen() {
    local file
    file=$(recording take3.wav)
    start_instructions || return 1
    drop "$file" || return 1
    wait_editing "$file" || return 1
    quit
}

# A drop while a long recording loads abandons that load and loads the dropped file. An hour of audio loads in
# under a second on a fast machine, so the tool is started as soon as the window is there, holds the file over
# it and lets go the moment the loading title shows. When the load still ended before the drop, the drop lands
# on the editing screen of saved work, which opens it at once too (noted).
drop_during_loading() {
    local long="$E2E_ARTIFACTS/long.wav" file
    [ -f "$long" ] || "$BENCH" generate "$long" 3600 >/dev/null || { echo "FAIL: cannot generate $long" >&2; return 1; }
    file=$(recording take3.wav)
    e2e_start "$long"
    e2e_poll main_window_exists || e2e_fail "no main window" || return 1
    E2E_WINDOW=$E2E_MAIN
    drop --when-title "loading $long - tavren" --when-title "☰ long.wav - tavren" "$file" || return 1
    [ "$(e2e_title "$E2E_WINDOW")" = "loading $long - tavren" ] ||
        echo "  note: the load ended before the drop was seen" >&2
    wait_editing "$file" || return 1
    quit
}

drop_on_saved_work_opens_at_once() {
    local first second
    first=$(recording take3.wav)
    second=$(recording other/take4.wav)
    start_editing "$first" || return 1
    drop "$second" || return 1
    wait_editing "$second" || return 1
    no_box || e2e_fail "a box appeared" || return 1
    quit
}

# With unsaved work the drop asks first: Escape keeps the work, Return loads the dropped file.
drop_on_unsaved_work_asks_first() {
    local first second
    first=$(recording take3.wav)
    second=$(recording other/take4.wav)
    start_editing "$first" || return 1
    edit_once || return 1
    drop "$second" || return 1
    e2e_wait_box "Work unsaved!" || return 1
    e2e_keys "$E2E_BOX" Escape
    e2e_wait_box_gone "Work unsaved!" || return 1
    sleep 0.3
    title_starts "☷ take3.wav - tavren - $first" || e2e_fail "the work is gone after Escape" || return 1
    drop "$second" || return 1
    e2e_wait_box "Work unsaved!" || return 1
    e2e_keys "$E2E_BOX" Return
    wait_editing "$second" || return 1
    cmp -s "$first" "$pristine" || e2e_fail "the first file changed on disk without a save" || return 1
    quit
}

# What cannot be opened gives "Error loading file", then the drop window again, which takes the next drop.
drops_that_cannot_be_opened() {
    local text="$E2E_DIR/notes.txt" directory="$E2E_DIR/a folder" missing="$E2E_DIR/gone.wav" file bad
    printf 'not a recording\n' >"$text"
    mkdir "$directory"
    file=$(recording take3.wav)
    start_instructions || return 1
    for bad in "$text" "$directory" "$missing"; do
        drop "$bad" || return 1
        e2e_wait_box "Error loading file" || return 1
        e2e_keys "$E2E_BOX" Return
        e2e_wait_box_gone "Error loading file" || return 1
        e2e_wait_main_window "tavren" || return 1
        e2e_wait_pixel "$E2E_WINDOW" 2 2 "$instructions_background" || return 1
    done
    drop "$file" || return 1
    wait_editing "$file" || return 1
    quit
}

# Paths go through the drop as percent-encoded URIs: each comes back exactly, in the title too.
paths_with_spaces_letters_percent_and_hash() {
    local name file
    start_instructions || return 1
    for name in "with spaces/take 3.wav" "ünïcødé/Tōne ☂ ß.wav" "percent/50%25 done %.wav" "hash/#1 take#2.wav"; do
        file=$(recording "$name")
        drop "$file" || return 1
        wait_editing "$file" || return 1
    done
    quit
}

# Several files in one drop open the first only: on the instructions screen, and with unsaved work, where the
# question comes once.
several_files_in_one_drop() {
    local first second third
    first=$(recording take3.wav)
    second=$(recording take4.wav)
    third=$(recording take5.wav)
    start_instructions || return 1
    drop "$first" "$second" || return 1
    wait_editing "$first" || return 1
    sleep 0.5
    title_starts "☰ take3.wav - tavren - $first" || e2e_fail "a second file of the drop was opened" || return 1
    edit_once || return 1
    drop "$second" "$third" || return 1
    e2e_wait_box "Work unsaved!" || return 1
    e2e_keys "$E2E_BOX" Escape
    e2e_wait_box_gone "Work unsaved!" || return 1
    sleep 0.5
    no_box || e2e_fail "the question came again for the drop's second file" || return 1
    title_starts "☷ take3.wav - tavren - $first" || e2e_fail "the work is gone after Escape" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_box "Work unsaved!" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_exit 0
}

# While a box asks about unsaved work, it holds the window, which answers no drag. A drag that gives up
# meanwhile, its source gone with the window the answers go to, is answered once the box is closed: the
# program goes on, its work unsaved, and takes the next drop.
drag_given_up_while_a_box_is_open() {
    local first second
    first=$(recording take3.wav)
    second=$(recording other/take4.wav)
    start_editing "$first" || return 1
    edit_once || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_box "Work unsaved!" || return 1
    # Beside the box, which stands over the window's middle.
    if XDND_TIMEOUT=1 "${DROP[@]}" "$E2E_WINDOW" 10 10 "$second" 2>>"$E2E_DIR/drop.txt"; then
        e2e_fail "the window answered the drag while the box was open" || return 1
    fi
    e2e_keys "$E2E_BOX" Escape
    e2e_wait_box_gone "Work unsaved!" || return 1
    sleep 0.5
    e2e_exited && { e2e_fail "the program ended once the box was closed" || return 1; }
    title_starts "☷ take3.wav - tavren - $first" || e2e_fail "the work is gone" || return 1
    drop "$second" || return 1
    e2e_wait_box "Work unsaved!" || return 1
    e2e_keys "$E2E_BOX" Return
    wait_editing "$second" || return 1
    quit
}

# A drop whose source refuses the paths when the window asks for them opens nothing, not the file of the drop
# before, which the window still held; the next drop opens its file.
drop_whose_source_refuses_the_paths() {
    local text="$E2E_DIR/notes.txt" file
    printf 'not a recording\n' >"$text"
    file=$(recording take3.wav)
    start_instructions || return 1
    drop "$text" || return 1
    e2e_wait_box "Error loading file" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_box_gone "Error loading file" || return 1
    e2e_wait_pixel "$E2E_WINDOW" 2 2 "$instructions_background" || return 1
    drop --refuse-data "$file" || return 1
    sleep 1
    no_box || e2e_fail "the refused drop opened the file of the drop before" || return 1
    e2e_wait_main_window "tavren" || return 1
    drop "$file" || return 1
    wait_editing "$file" || return 1
    quit
}

# Under a window manager, which puts the window in a frame of its own where it likes: drops from each side, at
# the centre and three pixels inside the corners and an edge, on the drop window and on the editing screen.
drops_under_a_window_manager() {
    local first second width height
    first=$(recording take3.wav)
    second=$(recording other/take4.wav)
    start_instructions || return 1
    read -r width height <<<"$(e2e_window_size "$E2E_WINDOW")"
    drop --from left --at $((width / 2)) $((height / 2)) "$first" || return 1
    wait_editing "$first" || return 1
    drop --from top --at 3 3 "$second" || return 1
    wait_editing "$second" || return 1
    drop --from right --at $((width - 4)) $((height - 4)) "$first" || return 1
    wait_editing "$first" || return 1
    drop --from bottom --at $((width / 2)) $((height - 4)) "$second" || return 1
    wait_editing "$second" || return 1
    quit
}

# The drop comes as soon as the window can be seen, before it shows the drop window.
drop_the_moment_the_window_shows() {
    local file
    file=$(recording take3.wav)
    e2e_start
    e2e_wait_main_window "tavren" || return 1
    drop --from top "$file" || return 1
    wait_editing "$file" || return 1
    quit
}

e2e_case drop_on_the_instructions_screen
e2e_case drop_during_loading
e2e_case drop_on_saved_work_opens_at_once
e2e_case drop_on_unsaved_work_asks_first
e2e_case drops_that_cannot_be_opened
e2e_case paths_with_spaces_letters_percent_and_hash
e2e_case several_files_in_one_drop
e2e_case drag_given_up_while_a_box_is_open
e2e_case drop_whose_source_refuses_the_paths
if e2e_start_window_manager; then
    e2e_case drops_under_a_window_manager
    e2e_case drop_the_moment_the_window_shows
    e2e_stop_window_manager
else
    e2e_failures=$((e2e_failures + 1))
fi
rm -f "$E2E_ARTIFACTS/long.wav" "$pristine"
e2e_finish
