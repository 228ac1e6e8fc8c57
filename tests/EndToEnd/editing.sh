#!/usr/bin/env bash
# tests/EndToEnd/editing.sh: the editing screen as a user meets it, on a 6-second recording (gap, tone, gap,
# tone, gap): the title and its save gauge, quitting and its questions, edits with the mouse, undo and redo by
# key and by button, chords made with both keys of a modifier, saving (and being killed in the middle of it;
# saves that fail are in saving.sh), playback, the audio driver setting, a resized window and signals.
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
. "$(dirname "$0")/recording.sh"

# The default style's colour of the toolbar and status bar rows.
row_background='#222222'
# The undo button's place: 5 pixels in from the toolbar's corner, as wide as a quarter of its image (the
# image holds its four looks side by side).
undo_icon="$(dirname "$TAVREN")/../Resources/assets/images/icons/undo-icon.png"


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

# Presses and lets go of keys one at a time, a hand's pace apart, in the window: "down KEY" and "up KEY" steps
# (X key names), so that a key can be held while others come and go. (xdotool's keyup Control_R would let go of
# Control_L too.)
keys_one_by_one() {
    timeout 10 xdotool windowfocus --sync "$E2E_WINDOW" 2>/dev/null || timeout 10 xdotool windowfocus "$E2E_WINDOW"
    timeout 10 /usr/bin/python3 "$(dirname "$0")/xtest-keys.py" "$@" || e2e_fail "the keys could not be sent: $*"
}

# A modifier stays held while either of its keys is down: letting go of the other key does not let go of it.
both_keys_of_a_modifier_count() {
    start_editing || return 1
    remove_first_tone || return 1
    # Left Ctrl held, right Ctrl tapped, then S: a save.
    keys_one_by_one down Control_L down Control_R up Control_R down s up s up Control_L || return 1
    wait_title_starts "☰ " || return 1
    ! cmp -s "$FILE" "$pristine" || e2e_fail "the edit was not saved" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+z
    wait_title_starts "☷ " || return 1
    # Ctrl and left Shift held, right Shift tapped, then Z: a redo (an undo would find nothing more to undo).
    keys_one_by_one down Control_L down Shift_L down Shift_R up Shift_R down z up z up Shift_L up Control_L ||
        return 1
    wait_title_starts "☰ " || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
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
    stopped=$(e2e_settled e2e_pixels "$E2E_WINDOW" "$status_bar") || e2e_fail "the status bar does not settle" || return 1
    status_changed() { [ "$(e2e_pixels "$E2E_WINDOW" "$status_bar")" != "$stopped" ]; }
    status_back() { [ "$(e2e_pixels "$E2E_WINDOW" "$status_bar")" = "$stopped" ]; }
    e2e_keys "$E2E_WINDOW" space
    e2e_poll status_changed || e2e_fail "the status bar did not change when Space was pressed" || return 1
    e2e_keys "$E2E_WINDOW" space
    e2e_poll status_back || e2e_fail "the status bar did not come back when Space was pressed again" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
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
e2e_case both_keys_of_a_modifier_count
e2e_case undo_by_button
e2e_case saving_an_edit
e2e_case unknown_audio_driver
e2e_case resized_window_rows_follow
e2e_case space_plays_and_stops
e2e_case terminated_while_idle
e2e_case killed_while_saving
rm -f "$E2E_ARTIFACTS/long.wav" "$pristine"
e2e_finish
