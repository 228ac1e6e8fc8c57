#!/usr/bin/env bash
# tests/EndToEnd/editing.sh: the editing screen as a user meets it, on a 6-second recording (gap, tone, gap,
# tone, gap): the title and its save gauge, quitting and its questions, edits with the mouse, undo and redo by
# key and by button, saving (also when it fails, and when the program is killed in the middle), playback, the
# audio driver setting, a resized window and signals.
# Usage: editing.sh TAVREN CLOSE_TOOL BENCH_TOOL TONE_TOOL ARTIFACTS_DIR
# Runs on the X display in DISPLAY (see cmake/run-under-xvfb.sh); the program finds its assets beside it.
set -uo pipefail
TAVREN=$1
E2E_CLOSE=$2
BENCH=$3
TONE=$4
E2E_ARTIFACTS=$5
mkdir -p "$E2E_ARTIFACTS"
# Titles hold UTF-8 (the save gauge): xprop prints them as they are only in a UTF-8 locale.
export LC_ALL=C.UTF-8
. "$(dirname "$0")/harness.sh"

# The recording every case starts from, and its length in samples (44 header bytes, 2 bytes a sample).
pristine="$E2E_ARTIFACTS/take3-pristine.wav"
"$TONE" "$pristine" || { echo "FAIL: cannot write $pristine" >&2; exit 1; }
# The default style's colour of the toolbar and status bar rows.
row_background='#222222'
# The undo button's place: 5 pixels in from the toolbar's corner, as wide as a quarter of its image (the
# image holds its four looks side by side).
undo_icon="$(dirname "$TAVREN")/../Resources/assets/images/icons/undo-icon.png"

samples_in() { echo $((($(stat -c %s "$1") - 44) / 2)); }

# Copies the recording into the case's directory and starts the program on it; waits for the editing screen.
# Sets FILE.
start_editing() {
    FILE="$E2E_DIR/take3.wav"
    cp "$pristine" "$FILE"
    e2e_start "$FILE"
    e2e_wait_main_window "☰ take3.wav - tavren - $FILE"
}

title_starts() { e2e_main_window >/dev/null && [[ "$(e2e_title "$E2E_MAIN")" == "$1"* ]]; }
# Waits until the main window's title starts with the text.
wait_title_starts() {
    e2e_poll title_starts "$1" || e2e_fail "the title \"$(e2e_title "$E2E_MAIN")\" does not start with \"$1\"" ||
        return 1
}

# Lets a few frames pass (the program reads one event a frame), then checks that the title is still exactly
# this and the program still runs.
title_stays() {
    sleep 0.5
    e2e_exited && { e2e_fail "the program ended"; return 1; }
    [ "$(e2e_title "$E2E_WINDOW")" = "$1" ] || e2e_fail "the title became \"$(e2e_title "$E2E_WINDOW")\"" || return 1
}

# Moves the pointer into the window and lets the program see it before anything else happens.
pointer_to() {
    timeout 10 xdotool mousemove --window "$E2E_WINDOW" "$1" "$2"
    sleep 0.2
}
# Presses and releases a mouse button (1 left, 3 right) where the pointer is, a few frames apart.
click() {
    timeout 10 xdotool mousedown "$1"
    sleep 0.1
    timeout 10 xdotool mouseup "$1"
    sleep 0.1
}

# The edit the cases share: a right click on the first tone in the detail waveform (which shows the whole
# recording across the window: x 200 is at 1.5 s) removes that tone and the silence after it.
remove_first_tone() {
    pointer_to 200 200
    click 3
    wait_title_starts "☷ "
}

# Quits with unsaved work, answering the question with Return.
quit_unsaved() {
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_box "Work unsaved!" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_exit 0
}

# True when no window but the program's main one has a title (a message box always has one).
no_box() { [ -z "$(e2e_windows | awk -v main="$E2E_MAIN" '$1 != main && NF > 1')" ]; }

# An image of a stretch of the window as raw pixels, for comparing one moment with another.
pixels() { timeout 10 import -window "$1" -crop "$2" rgb:- 2>/dev/null | md5sum; }

title_after_loading() {
    start_editing || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

q_alone_does_nothing_ctrl_q_quits_a_saved_file() {
    start_editing || return 1
    e2e_keys "$E2E_WINDOW" q
    title_stays "☰ take3.wav - tavren - $FILE" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

saving_an_unedited_file() {
    start_editing || return 1
    local before
    before=$(stat -c %y "$FILE")
    e2e_keys "$E2E_WINDOW" ctrl+s
    file_rewritten() { [ "$(stat -c %y "$FILE")" != "$before" ]; }
    e2e_poll file_rewritten || e2e_fail "the file was not written" || return 1
    wait_title_starts "☰ " || return 1
    no_box || e2e_fail "a box appeared" || return 1
    [ ! -e "$FILE~" ] || e2e_fail "the backup $FILE~ remains" || return 1
    cmp -s "$FILE" "$pristine" || e2e_fail "the saved file differs from the unedited recording" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

quitting_unsaved_work_asks_first() {
    start_editing || return 1
    remove_first_tone || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_box "Work unsaved!" || return 1
    e2e_keys "$E2E_BOX" Escape
    e2e_wait_box_gone "Work unsaved!" || return 1
    sleep 0.3
    e2e_exited && { e2e_fail "the program ended after Cancel"; return 1; }
    title_starts "☷ " || e2e_fail "the edit is gone after Cancel" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_box "Work unsaved!" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_exit 0 || return 1
    cmp -s "$FILE" "$pristine" || e2e_fail "the file changed on disk without a save" || return 1
}

undo_and_redo_by_key() {
    start_editing || return 1
    local saved="☰ take3.wav - tavren - $FILE"
    # Nothing to undo or redo on a fresh load.
    e2e_keys "$E2E_WINDOW" ctrl+z
    title_stays "$saved" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+y
    title_stays "$saved" || return 1
    no_box || e2e_fail "a box appeared" || return 1
    remove_first_tone || return 1
    local step
    for step in "ctrl+z ☰ " "ctrl+y ☷ " "ctrl+z ☰ " "ctrl+shift+z ☷ "; do
        e2e_keys "$E2E_WINDOW" "${step%% *}"
        wait_title_starts "${step#* }" || return 1
    done
    # No box came up; the edit is still unsaved, so quitting asks.
    quit_unsaved
}

undo_by_button() {
    start_editing || return 1
    remove_first_tone || return 1
    local width height
    read -r width height < <(identify -format '%w %h\n' "$undo_icon") ||
        { e2e_fail "cannot read $undo_icon"; return 1; }
    pointer_to $((5 + width / 8)) $((5 + height / 2))
    click 1
    wait_title_starts "☰ " || return 1
    # Undo is now disabled: a second click changes nothing, and the edit can still be redone.
    click 1
    title_stays "☰ take3.wav - tavren - $FILE" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+y
    wait_title_starts "☷ " || return 1
    quit_unsaved
}

saving_an_edit() {
    start_editing || return 1
    remove_first_tone || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    wait_title_starts "☰ " || return 1
    [ ! -e "$FILE~" ] || e2e_fail "the backup $FILE~ remains" || return 1
    # The tone (2 s) and the silence after it (1 s) are gone: about 3 s of 44100 samples.
    local removed=$(($(samples_in "$pristine") - $(samples_in "$FILE")))
    [ "$removed" -gt $((29 * 4410)) ] && [ "$removed" -lt $((31 * 4410)) ] ||
        e2e_fail "the save removed $removed samples, not about 132300" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0 || return 1
    # The saved file loads again.
    e2e_start "$FILE"
    e2e_wait_main_window "☰ take3.wav - tavren - $FILE" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

# An audio driver that SDL does not offer: a box on each screen that starts, and the file still opens.
unknown_audio_driver() {
    mkdir -p "$E2E_DIR/config/tavren"
    printf '%s\n' 'audio-driver: nosuchdriver' 'default-view-span-in-seconds: 20' 'file-version: beta' \
        'max-intraclip-silence-in-ms: 50' 'playback-buffer-sample-count: 1024' 'threshold-in-dB-down: -60.0' \
        >"$E2E_DIR/config/tavren/settings.yaml"
    FILE="$E2E_DIR/take3.wav"
    cp "$pristine" "$FILE"
    e2e_start "$FILE"
    # Before the loading screen's first frame.
    e2e_wait_box "Issue during initialization" || return 1
    e2e_main_window >/dev/null
    [ -n "$E2E_MAIN" ] && [[ "$(e2e_title "$E2E_MAIN")" == loading* ]] &&
        { e2e_fail "the loading screen was drawn before the box"; return 1; }
    e2e_keys "$E2E_BOX" Return
    e2e_wait_box_gone "Issue during initialization" || return 1
    # Again when the editing screen starts.
    e2e_wait_box "Issue during initialization" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_main_window "☰ take3.wav - tavren - $FILE" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

resized_window_rows_follow() {
    start_editing || return 1
    timeout 10 xdotool windowsize "$E2E_WINDOW" 1000 700
    # The 5-pixel margins above the toolbar's buttons and below the status bar's items, at the right edge.
    e2e_wait_pixel "$E2E_WINDOW" 997 2 "$row_background" || return 1
    e2e_wait_pixel "$E2E_WINDOW" 997 697 "$row_background" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

# Space plays: the status bar changes ("Playback: Playing"); Space again stops, and the status bar shows
# what it showed before (the playback cursor is not in it).
space_plays_and_stops() {
    start_editing || return 1
    local status_bar="800x20+0+580" stopped
    stopped=$(pixels "$E2E_WINDOW" "$status_bar")
    status_changed() { [ "$(pixels "$E2E_WINDOW" "$status_bar")" != "$stopped" ]; }
    status_back() { [ "$(pixels "$E2E_WINDOW" "$status_bar")" = "$stopped" ]; }
    e2e_keys "$E2E_WINDOW" space
    e2e_poll status_changed || e2e_fail "the status bar did not change when Space was pressed" || return 1
    e2e_keys "$E2E_WINDOW" space
    e2e_poll status_back || e2e_fail "the status bar did not come back when Space was pressed again" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

# A save whose backup cannot be made (a directory stands in its place; a read-only directory would not stop a
# test run as root) leaves the file and the directory as they were and the work unsaved: the title goes back
# to the unsaved gauge and quitting asks about unsaved work. Once the way is clear, saving works.
backup_cannot_be_made() {
    start_editing || return 1
    mkdir "$FILE~" && touch "$FILE~/keep"
    local listing
    listing=$(ls -A "$E2E_DIR" "$FILE~")
    remove_first_tone || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    sleep 1
    title_starts "☷ " || e2e_fail "the title after the failed save is \"$(e2e_title "$E2E_MAIN")\"" || return 1
    cmp -s "$FILE" "$pristine" || e2e_fail "the file changed" || return 1
    [ "$(ls -A "$E2E_DIR" "$FILE~")" = "$listing" ] || e2e_fail "the directory changed" || return 1
    rm -r "$FILE~"
    e2e_keys "$E2E_WINDOW" ctrl+s
    wait_title_starts "☰ " || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

# A save that cannot write the file at all (its directory was removed after loading): the title shows the
# failed gauge, and quitting asks about the failed save.
file_cannot_be_written() {
    FILE="$E2E_DIR/gone/take3.wav"
    mkdir "$E2E_DIR/gone"
    cp "$pristine" "$FILE"
    e2e_start "$FILE"
    e2e_wait_main_window "☰ take3.wav - tavren - $FILE" || return 1
    rm -r "$E2E_DIR/gone"
    e2e_keys "$E2E_WINDOW" ctrl+s
    wait_title_starts "⚠ " || return 1
    title_stays "⚠ take3.wav - tavren - $FILE" || return 1
    [ ! -e "$E2E_DIR/gone" ] || e2e_fail "the save made $E2E_DIR/gone" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_box "Save errored!" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_exit 0
}

# A save into a directory the program may not write to, the file itself writable: the backup cannot be made,
# so the save fails with nothing written; the file and the directory stay as they were and the work shows as
# unsaved again. Once the directory may be written the same save goes through. Root passes every mode bit, so
# when the tests run as root the program runs as the unprivileged user "nobody".
directory_read_only() {
    # Outside the build tree, whose folders the unprivileged user may not be able to enter.
    local base
    base=$(mktemp -d /tmp/tavren-e2e.XXXXXX) || { e2e_fail "cannot make a directory" || return 1; }
    chmod 0755 "$base"
    local dir="$base/recordings" home="$base/home"
    mkdir -p "$dir" "$home/config"
    FILE="$dir/take3.wav"
    cp "$pristine" "$FILE"
    local as=()
    if [ "$(id -u)" -eq 0 ]; then
        chown -R nobody:nogroup "$dir" "$home"
        as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
        if ! "${as[@]}" test -x "$TAVREN"; then
            echo "  note: nobody may not run $TAVREN here; case left out" >&2
            rm -rf "$base"
            return 0
        fi
    fi
    chmod 0555 "$dir"
    local listing
    listing=$(ls -lA --time-style=full-iso "$dir")
    E2E_STDERR="$E2E_DIR/stderr.txt"
    E2E_MAIN=
    HOME="$home" XDG_CONFIG_HOME="$home/config" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 \
        "${as[@]}" "$TAVREN" "$FILE" 2>"$E2E_STDERR" &
    E2E_PID=$!
    local result=0
    {
        e2e_wait_main_window "☰ take3.wav - tavren - $FILE" &&
            remove_first_tone &&
            e2e_keys "$E2E_WINDOW" ctrl+s &&
            sleep 1 &&
            title_stays "☷ take3.wav - tavren - $FILE" &&
            { cmp -s "$FILE" "$pristine" || e2e_fail "the file changed"; } &&
            { [ "$(ls -lA --time-style=full-iso "$dir")" = "$listing" ] || e2e_fail "the directory changed"; } &&
            chmod 0755 "$dir" &&
            e2e_keys "$E2E_WINDOW" ctrl+s &&
            wait_title_starts "☰ " &&
            { ! cmp -s "$FILE" "$pristine" || e2e_fail "the second save left the file as it was"; } &&
            e2e_keys "$E2E_WINDOW" ctrl+q &&
            e2e_wait_exit 0
    } || result=1
    chmod 0755 "$dir"
    rm -rf "$base"
    return $result
}

terminated_while_idle() {
    start_editing || return 1
    kill -TERM "$E2E_PID"
    # Ended by the signal (status 128 + 15), or cleanly.
    e2e_poll e2e_exited || e2e_fail "the program did not end" || return 1
    local status=0
    wait "$E2E_PID" || status=$?
    [ "$status" -eq 143 ] || [ "$status" -eq 0 ] || e2e_fail "the program ended with status $status" || return 1
}

# Killed in the middle of saving a long recording: the file, or its backup, holds the whole recording.
killed_while_saving() {
    local long="$E2E_ARTIFACTS/long.wav"
    [ -f "$long" ] || "$BENCH" generate "$long" 1800 >/dev/null || { echo "FAIL: cannot generate $long" >&2; return 1; }
    FILE="$E2E_DIR/long.wav"
    cp "$long" "$FILE"
    e2e_start "$FILE"
    e2e_wait_main_window "☰ long.wav - tavren - $FILE" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    local e2e_timeout=10
    saving() { [[ "$(e2e_title "$E2E_WINDOW")" == [☶☵☴☳☲☱]* ]]; }
    e2e_poll saving || echo "  note: the save ended before it was seen running" >&2
    kill -KILL "$E2E_PID"
    wait "$E2E_PID" 2>/dev/null
    if [ -e "$FILE~" ]; then
        cmp -s "$FILE~" "$long" || e2e_fail "the backup does not hold the recording" || return 1
    else
        [ "$(samples_in "$FILE")" -eq "$(samples_in "$long")" ] && "$BENCH" load "$FILE" >/dev/null 2>&1 ||
            e2e_fail "without a backup, the file does not hold the whole recording" || return 1
    fi
}

e2e_case title_after_loading
e2e_case q_alone_does_nothing_ctrl_q_quits_a_saved_file
e2e_case saving_an_unedited_file
e2e_case quitting_unsaved_work_asks_first
e2e_case undo_and_redo_by_key
e2e_case undo_by_button
e2e_case saving_an_edit
e2e_case unknown_audio_driver
e2e_case resized_window_rows_follow
e2e_case space_plays_and_stops
e2e_case backup_cannot_be_made
e2e_case file_cannot_be_written
e2e_case directory_read_only
e2e_case terminated_while_idle
e2e_case killed_while_saving
rm -f "$E2E_ARTIFACTS/long.wav" "$pristine"
e2e_finish
