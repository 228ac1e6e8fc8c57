# tests/EndToEnd/holding.sh: sourced after harness.sh and recording.sh by the scenarios that hold a save where it is
# about to write, or refuse the thread it asks for, while they act on the window. The program is started as every case
# starts it (e2e_start), through a wrapper that preloads the libraries that hold and refuse, and tells them when.
# Set before sourcing: TAVREN, HOLD (tests/EndToEnd/HoldSave.cpp built) and REFUSE (tests/EndToEnd/RefuseThread.cpp
# built).

# Starts the program on FILE (under LIMITED, when set) with the save holder preloaded: while HOLD_GATE exists, a save
# of FILE waits where it is about to write the recording, and says so by making "$HOLD_GATE.held". With HOLD_AT set to
# FILE's directory, it waits before it makes the backup instead; with HOLD_AT_CLOSE set (to anything but nothing), it
# waits once the recording is written, where it closes the file, which then goes through, or with "fail" fails with EIO
# once closed; with HOLD_AT_FLUSH set to "pass" or "fail", where it flushes the written file, which then goes through,
# or fails with EIO. The thread refuser is preloaded too: once REFUSE_GATE is made, the next thread the program asks for
# (a save's) is refused, and the file is gone. With HOLD_SECOND_AT set to another file, a save of it waits the same way
# while HOLD_SECOND_GATE exists. The gates are in HOLD_IN, when set (a folder the program's user may write, as the
# holder says there that it holds), else in the case's directory. Waits for the editing screen.
start_holding() {
    HOLD_GATE="${HOLD_IN:-$E2E_DIR}/hold"
    HOLD_SECOND_GATE="${HOLD_IN:-$E2E_DIR}/hold-second"
    REFUSE_GATE="${HOLD_IN:-$E2E_DIR}/refuse-thread"
    touch "$HOLD_GATE" "$HOLD_SECOND_GATE"
    # What the preloaded libraries read, one variable a line.
    local libraries_read=(
        TAVREN_E2E_HOLD="$HOLD_GATE"
        TAVREN_E2E_HOLD_PATH="${HOLD_AT:-$FILE}"
        TAVREN_E2E_HOLD_AT_CLOSE="${HOLD_AT_CLOSE:-}"
        TAVREN_E2E_HOLD_AT_FLUSH="${HOLD_AT_FLUSH:-}"
        TAVREN_E2E_HOLD_SECOND="$HOLD_SECOND_GATE"
        TAVREN_E2E_HOLD_SECOND_PATH="${HOLD_SECOND_AT:-}"
        TAVREN_E2E_REFUSE_THREAD="$REFUSE_GATE"
    )
    # A sanitized program wants its sanitizer's library loaded first: here the holder comes first. It is preloaded by
    # the command right before the program, after LIMITED's, which run without it.
    local holding=(
        "${libraries_read[@]}"
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
        "${LIMITED[@]}" env LD_PRELOAD="$HOLD $REFUSE"
    )
    start_on_file holding
}

# Saves with Ctrl+S and waits until the save is held.
save_until_held() {
    e2e_keys "$E2E_WINDOW" ctrl+s
    e2e_poll test -e "$HOLD_GATE.held" || e2e_fail "the save never came to where it is held"
}
