#!/usr/bin/env bash
# tests/EndToEnd/two-saves.sh: two instances of the program open the same recording, a/take3.wav, each removes another
# clip, and both save it at once. A save of a file while another save of it runs (in another program) is refused at
# once: nothing is written, and its box "Save failed!" says "Another save of this file is running: your edits are not
# saved in it." and why, "Saving PATH was refused, so nothing was written: another save of this file is running."; its
# title goes back to "☷" and Ctrl+Q asks "Work unsaved!". Whatever the order, the file ends as one of the two edits,
# whole, byte for byte as that edit saved alone, with no backup beside it, and each window says what is true of it:
# the one whose title says "☰" is the edit in the file.
# - the first save held where it flushes the written file (tests/EndToEnd/HoldSave.cpp) while the second is asked for:
#   the second is refused, and the first's edit is in the file once it is let go;
# - both saves asked for together, on a half-hour recording whose save takes a while, in several rounds (E2E_ROUNDS,
#   default 3, 2 under the sanitizers). A round where both saves went through counts only when they ran at the same time
#   (tests/EndToEnd/KillAtStep.cpp logs each save's file calls with their times): one after the other, the first one's
#   "☰" tells what it wrote, before the second wrote over it.
# Usage: two-saves.sh TAVREN CLOSE_TOOL TONE_TOOL HOLD_LIBRARY STEPS_LIBRARY ARTIFACTS_DIR
# Runs on the X display in DISPLAY (see cmake/run-under-xvfb.sh); the program finds its assets beside it. Needs sox to
# make the long recording (scripts/install-deps.sh installs it).
set -uo pipefail
TAVREN=$1
E2E_CLOSE=$2
TONE=$3
HOLD=$4
STEPS=$5
E2E_ARTIFACTS=$6
mkdir -p "$E2E_ARTIFACTS"
# The library compares paths as the kernel spells them: the folders' own names, no links.
E2E_ARTIFACTS=$(cd "$E2E_ARTIFACTS" && pwd -P)
# Titles hold UTF-8 (the save gauge): xprop prints them as they are only in a UTF-8 locale.
export LC_ALL=C.UTF-8
. "$(dirname "$0")/harness.sh"
. "$(dirname "$0")/recording.sh"
. "$(dirname "$0")/stepping.sh"
. "$(dirname "$0")/saving-helpers.sh"

refused_first_line="Another save of this file is running: your edits are not saved in it."
# The reason a refused save of FILE gives.
refused_reason() { echo "Saving $FILE was refused, so nothing was written: another save of this file is running."; }

# ---- Two programs at once. Each instance has a name, and a directory of its own in the case's (its configuration, its
# standard error, what a failure keeps); what the harness knows of "the program" (E2E_PID, E2E_WINDOW, ...) is that
# instance's while a command runs as it.
declare -A instance_pid instance_main instance_window instance_stderr
# Runs a command as the instance named (as the harness's program), and keeps what it learned of the instance.
as() { # NAME COMMAND [ARGUMENT...]
    local name=$1
    shift
    local E2E_DIR="$CASE_DIR/$name" E2E_PID=${instance_pid[$name]:-} E2E_MAIN=${instance_main[$name]:-}
    local E2E_WINDOW=${instance_window[$name]:-} E2E_STDERR=${instance_stderr[$name]:-} result=0
    mkdir -p "$E2E_DIR/config"
    "$@" || result=1
    instance_pid[$name]=$E2E_PID
    instance_main[$name]=$E2E_MAIN
    instance_window[$name]=$E2E_WINDOW
    instance_stderr[$name]=$E2E_STDERR
    return $result
}
# Runs a case (a function) with every instance it starts ended afterwards, whether it passes or fails.
with_instances() { # CASE
    CASE_DIR=$E2E_DIR
    instance_pid=()
    instance_main=()
    instance_window=()
    instance_stderr=()
    local result=0 name
    "$1" || result=1
    for name in "${!instance_pid[@]}"; do [ -z "${instance_pid[$name]}" ] || as "$name" e2e_end_program; done
    return $result
}

# Removes the clip under the pointer at x in the detail waveform, and the gap after it.
remove_clip_at() { # X
    pointer_to "$1" 200
    click 3
    wait_title_starts "☷ "
}

# What a file holds, in words: the recording, the edit of one instance or the other (EDIT_FIRST, EDIT_SECOND), or
# neither (its size and first four bytes).
what_it_holds() { # FILE
    if cmp -s "$1" "$RECORDING"; then
        echo "the recording"
    elif cmp -s "$1" "$EDIT_FIRST"; then
        echo "the first's edit"
    elif cmp -s "$1" "$EDIT_SECOND"; then
        echo "the second's edit"
    else
        echo "neither the recording nor an edit: $(stat -c %s "$1") bytes, starting \"$(head -c 4 "$1" | tr '\0' '.')\""
    fi
}
# Every name in a folder with what it holds, on one line.
folder_holds() { # FOLDER
    local name listing=
    for name in $(ls -A "$1"); do listing+="$name ($(what_it_holds "$1/$name")), "; done
    listing=${listing%, }
    echo "${listing:-nothing}"
}

# Saves the edit (a function) of RECORDING alone, in a program of its own, into OUT: the bytes of that edit as the
# program writes it.
saved_alone() { # EDIT OUT
    local FILE="$CASE_DIR/alone/a/take3.wav"
    mkdir -p "${FILE%/*}" && cp "$RECORDING" "$FILE" || return 1
    as alone start_on_file && as alone "$1" && as alone save_and_quit || return 1
    [ "$(stat -c %s "$FILE")" -lt "$(stat -c %s "$RECORDING")" ] ||
        as alone e2e_fail "the save left the recording whole" || return 1
    cp "$FILE" "$2" && rm -rf "$CASE_DIR/alone" && unset 'instance_pid[alone]'
}
save_and_quit() {
    e2e_keys "$E2E_WINDOW" ctrl+s
    wait_title_starts "☰ " || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}
alone_remove_first() { remove_clip_at "$X_FIRST"; }
alone_remove_second() { remove_clip_at "$X_SECOND"; }

# The edits of both instances saved alone: EDIT_FIRST and EDIT_SECOND.
edits_saved_alone() {
    EDIT_FIRST="$CASE_DIR/edit-first.wav"
    EDIT_SECOND="$CASE_DIR/edit-second.wav"
    saved_alone alone_remove_first "$EDIT_FIRST" && saved_alone alone_remove_second "$EDIT_SECOND"
}

# Starts the two instances on FILE, each by its command (start_on_file, through a wrapper where the case needs one, or
# start_stepping), and makes each one's edit: the first removes the clip at X_FIRST, the second the one at X_SECOND.
# The second window opens over the first.
both_edit() { # "FIRST-START-COMMAND" "SECOND-START-COMMAND"
    as first $1 && as first remove_clip_at "$X_FIRST" && as second $2 && as second remove_clip_at "$X_SECOND"
}

# A save's outcome has shown in the instance: its title says saved, or the box of a failed save is its own.
save_told() { title_starts "☰ " || { e2e_box_titled "$failed_title" && [ -n "$(box_message)" ]; }; }

# Once the instance's save was refused with its box: says exactly why, its title goes back to "☷", and Ctrl+Q asks
# "Work unsaved!" (answered: it quits).
refused_as_it_should() {
    failed_box_says "$refused_first_line" "$(refused_reason)" || return 1
    title_stays "☷ take3.wav - tavren - $FILE" || return 1
    quit_unsaved
}

# Once the instance's save went through: its title says saved, and the file holds its edit (EDIT), nothing beside it.
saved_as_it_says() { # EDIT WHOSE
    local folder=${FILE%/*}
    cmp -s "$FILE" "$1" && [ "$(names_in "$folder")" = "take3.wav " ] ||
        e2e_fail "the title says $2 save went through, and a/ holds $(folder_holds "$folder")" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

# (a) The first instance's save is held where it flushes the written file, its edit written; the second's save is asked
# for meanwhile. It is refused at once, with nothing written (the folder's files as they were). Once the first is let
# go, it goes through: its edit is in the file, byte for byte, and nothing beside it.
second_save_while_the_first_is_held() { with_instances one_held_one_refused; }
one_held_one_refused() {
    local RECORDING=$pristine X_FIRST=200 X_SECOND=600 EDIT_FIRST EDIT_SECOND
    edits_saved_alone || return 1
    local FILE="$CASE_DIR/a/take3.wav"
    mkdir -p "${FILE%/*}" && cp "$RECORDING" "$FILE" || return 1
    local gate="$CASE_DIR/hold"
    local holding=(
        TAVREN_E2E_HOLD="$gate"
        TAVREN_E2E_HOLD_PATH="$FILE"
        TAVREN_E2E_HOLD_AT_FLUSH=pass
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
        env LD_PRELOAD="$HOLD"
    )
    touch "$gate"
    both_edit "start_on_file holding" start_on_file || return 1
    as first e2e_keys "${instance_window[first]}" ctrl+s
    as first e2e_poll test -e "$gate.held" || as first e2e_fail "the first save never came to its flush" || return 1
    local before
    before=$(cd "${FILE%/*}" && ls -A | xargs cksum)
    as second e2e_keys "${instance_window[second]}" ctrl+s
    as second e2e_poll save_told ||
        as second e2e_fail "the second save, asked for while the first was held, never ended" || return 1
    if as second title_starts "☰ "; then
        local holds
        holds=$(folder_holds "${FILE%/*}")
        as second e2e_fail "the second save, asked for while the first was held, went through (no box); a/ holds $holds"
        return 1
    fi
    as second refused_as_it_should || return 1
    [ "$(cd "${FILE%/*}" && ls -A | xargs cksum)" = "$before" ] ||
        as first e2e_fail "the refused save changed the folder: a/ holds $(folder_holds "${FILE%/*}")" || return 1
    rm "$gate"
    as first wait_title_starts "☰ " || return 1
    as first saved_as_it_says "$EDIT_FIRST" "the first's"
}

# The long recording: the tone tool's six seconds 300 times over, half an hour (160 MB), made once for the rounds: its
# save takes a good part of a second even on a fast disk, far longer than the two Ctrl+S take to reach both programs.
# Its detail waveform shows 20 s across the window (40 pixels a second), a clip from 0.5 s to 2.5 s (x 20 to 100) and
# the next from 3.5 s to 5.5 s (x 140 to 220).
long_recording() {
    LONG="$E2E_ARTIFACTS/long-take.wav"
    [ -f "$LONG" ] || sox "$pristine" "$LONG" repeat 299 || { e2e_fail "sox cannot write $LONG"; return 1; }
}

# Sends Ctrl+S to both instances' windows in one go, the second's a few milliseconds after the first's.
save_both_at_once() {
    timeout 10 xdotool windowfocus --sync "${instance_window[first]}" key ctrl+s \
        windowfocus --sync "${instance_window[second]}" key ctrl+s
}

# Whether the saves of both instances were running at one moment: each one's file calls, from its first to its last,
# overlap the other's.
saves_overlapped() {
    local first second
    first=$(steps_span "$CASE_DIR/first/steps.log")
    second=$(steps_span "$CASE_DIR/second/steps.log")
    [ -n "$first" ] && [ -n "$second" ] &&
        awk -v a="$first" -v b="$second" \
            'BEGIN { split(a, x, " "); split(b, y, " "); exit !(x[1] < y[2] && y[1] < x[2]) }'
}

# One round of (b): both instances on a fresh copy of the long recording, their edits made, their saves asked for
# together; each one's outcome checked against the file. Sets ROUND_AT_ONCE to 1 when the round's saves were seen
# running at the same time (one refused, or both going through with their file calls overlapping).
one_round_at_once() { # ROUND
    local FILE="$CASE_DIR/a/take3.wav" name
    as first e2e_end_program
    as second e2e_end_program
    rm -rf "${FILE%/*}" "$CASE_DIR/first" "$CASE_DIR/second"
    mkdir -p "${FILE%/*}" && cp "$RECORDING" "$FILE" || return 1
    both_edit start_stepping start_stepping || return 1
    : >"$CASE_DIR/first/steps-gate"
    : >"$CASE_DIR/second/steps-gate"
    save_both_at_once
    as first e2e_poll save_told || as first e2e_fail "round $1: the first save never ended" || return 1
    as second e2e_poll save_told || as second e2e_fail "round $1: the second save never ended" || return 1
    local first_saved=0 second_saved=0
    as first title_starts "☰ " && first_saved=1
    as second title_starts "☰ " && second_saved=1
    ROUND_AT_ONCE=1
    if [ "$first_saved" -eq 1 ] && [ "$second_saved" -eq 1 ] && ! saves_overlapped; then
        echo "  note: round $1: both saves went through, one after the other: the round says nothing" >&2
        ROUND_AT_ONCE=0
        return 0
    fi
    local folder=${FILE%/*}
    if [ "$first_saved" -eq 1 ] && [ "$second_saved" -eq 1 ]; then
        local holds
        holds=$(folder_holds "$folder")
        as first e2e_fail "round $1: both saves went through at once, no box, both titles \"☰\"; a/ holds $holds"
        return 1
    fi
    if [ "$first_saved" -eq 0 ] && [ "$second_saved" -eq 0 ]; then
        as first e2e_fail "round $1: neither save went through; a/ holds $(folder_holds "$folder")"
        return 1
    fi
    for name in first second; do
        if as "$name" title_starts "☰ "; then
            local edit=$EDIT_FIRST
            [ "$name" = first ] || edit=$EDIT_SECOND
            as "$name" saved_as_it_says "$edit" "the $name's" || return 1
        else
            as "$name" refused_as_it_should || return 1
        fi
    done
}

# (b) Both saves asked for together, on the long recording, E2E_ROUNDS times: each round checked as above. At least one
# round must have run its saves at the same time.
two_saves_at_once() { with_instances rounds_at_once; }
rounds_at_once() {
    long_recording || return 1
    local RECORDING=$LONG X_FIRST=60 X_SECOND=180 EDIT_FIRST EDIT_SECOND rounds=${E2E_ROUNDS:-3} round at_once=0
    [ -z "${E2E_SANITIZED:-}" ] || rounds=${E2E_ROUNDS:-2}
    edits_saved_alone || return 1
    for ((round = 1; round <= rounds; round++)); do
        one_round_at_once "$round" || return 1
        at_once=$((at_once + ROUND_AT_ONCE))
    done
    [ "$at_once" -gt 0 ] || e2e_fail "in none of $rounds rounds did the two saves run at the same time"
}

e2e_case second_save_while_the_first_is_held
e2e_case two_saves_at_once
rm -f "$pristine" "$E2E_ARTIFACTS/long-take.wav"
e2e_finish
