# tests/EndToEnd/recording.sh: sourced after harness.sh by the scenarios on the editing screen. Writes the
# 6-second recording they start from (gap, tone, gap, tone, gap) and gives the steps they share: starting the
# program on a copy of it or on another file (with e2e_start, through a wrapper where a case needs one), watching the
# title's save gauge, pointing and clicking, the edit they make, quitting.
# Set before sourcing: TONE (the tool that writes the recording) and E2E_ARTIFACTS.

# The recording every case starts from, and its length in samples (44 header bytes, 2 bytes a sample).
pristine="$E2E_ARTIFACTS/take3-pristine.wav"
"$TONE" "$pristine" || { echo "FAIL: cannot write $pristine" >&2; exit 1; }
samples_in() { echo $((($(stat -c %s "$1") - 44) / 2)); }

# Starts the program on FILE (through the wrapper in the array named, if any: see e2e_start) and waits for its
# editing screen.
start_on_file() { # [WRAPPER-ARRAY]
    e2e_start ${1:+--through "$1"} "$FILE"
    e2e_wait_main_window "☰ $(basename "$FILE") - tavren - $FILE"
}

# Copies the recording into the case's directory and starts the program on it (through the wrapper named, if any);
# waits for the editing screen. Sets FILE.
start_editing() { # [WRAPPER-ARRAY]
    FILE="$E2E_DIR/take3.wav"
    cp "$pristine" "$FILE"
    start_on_file "$@"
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
