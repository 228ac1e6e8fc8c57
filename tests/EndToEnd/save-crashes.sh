#!/usr/bin/env bash
# tests/EndToEnd/save-crashes.sh: the program ended with SIGKILL, as a crash or a power cut ends it, right before a
# file call of a save, in one run after another: a/take3.wav opened, its first tone removed, Ctrl+S. Whichever the
# call, the folder a/ then holds take3.wav and perhaps take3.wav~, and no other name (a file manager hides a name that
# starts with a dot: a copy left under one is lost to the user), with the recording byte for byte at one of the two, or
# the edit byte for byte at take3.wav. Three series: a save that goes through; one whose first flush of the written
# file fails (EIO), so that the recording is put back; one on a file system without unnamed files (O_TMPFILE refused
# with EOPNOTSUPP, as on a FUSE mount). Each series first saves once without a kill, to learn the save's calls from the
# log of tests/EndToEnd/KillAtStep.cpp: the suite names no call in advance, as another way of saving takes other calls.
# Usage: save-crashes.sh TAVREN CLOSE_TOOL TONE_TOOL STEPS_LIBRARY ARTIFACTS_DIR
# STEPS_LIBRARY is tests/EndToEnd/KillAtStep.cpp built.
# The steps a series kills before: the first, and each one that follows a call that may have changed what the disk
# shows. A kill before a step that follows a mere look (a status, a read, a flush, a close) leaves the files as a kill
# before that look does, as what a killed program wrote stays in the kernel's cache all the same: the runs meet every
# state a kill can leave, in about a sixth of the runs that every step would take. E2E_EVERY_STEP=1 kills before every
# step all the same; E2E_STEPS="N..." before those named. A step whose run fails keeps that run's directory (the folder
# a/ as the kill left it, the log of the steps, a screenshot) as CASE/step-N, and the case keeps the steps of its save
# without a kill as CASE/steps.txt.
# Runs on the X display in DISPLAY (see cmake/run-under-xvfb.sh); the program finds its assets beside it.
set -uo pipefail
TAVREN=$1
E2E_CLOSE=$2
TONE=$3
STEPS=$4
E2E_ARTIFACTS=$5
mkdir -p "$E2E_ARTIFACTS"
# The library compares paths as the kernel spells them: the folders' own names, no links.
E2E_ARTIFACTS=$(cd "$E2E_ARTIFACTS" && pwd -P)
# Titles hold UTF-8 (the save gauge): xprop prints them as they are only in a UTF-8 locale.
export LC_ALL=C.UTF-8
. "$(dirname "$0")/harness.sh"
. "$(dirname "$0")/recording.sh"
. "$(dirname "$0")/stepping.sh"
. "$(dirname "$0")/saving-helpers.sh"

# What a file holds, in words: the recording, the edit (EDIT, once a series has it), the edit with its container tag
# still blank (as the save leaves it until its last write), nothing, or neither (its size and first four bytes).
what_it_holds() { # FILE
    if [ ! -s "$1" ]; then
        echo "empty"
    elif cmp -s "$1" "$pristine"; then
        echo "the recording"
    elif [ -n "${EDIT:-}" ] && cmp -s "$1" "$EDIT"; then
        echo "the edit"
    elif [ -n "${EDIT:-}" ] && [ "$(stat -c %s "$1")" = "$(stat -c %s "$EDIT")" ] &&
        cmp -s -i 4 "$1" "$EDIT" && [ "$(head -c 4 "$1" | tr -d '\0' | wc -c)" -eq 0 ]; then
        echo "the edit, its container tag still blank"
    else
        echo "neither: $(stat -c %s "$1") bytes, starting \"$(head -c 4 "$1" | tr '\0' '.')\""
    fi
}

# Every name in a folder with what it holds, on one line.
folder_holds() { # FOLDER
    local name listing=
    for name in $(ls -A "$1"); do
        if [ -f "$1/$name" ] && [ ! -L "$1/$name" ]; then
            listing+="$name ($(what_it_holds "$1/$name")), "
        else
            listing+="$name (no file: $(stat -c %F "$1/$name")), "
        fi
    done
    listing=${listing%, }
    echo "${listing:-nothing}"
}

# What is wrong with a folder a save left when it was cut short, or nothing: it must hold take3.wav and perhaps
# take3.wav~, no other name, and the recording at one of them or the edit at take3.wav.
left_wrong() { # FOLDER
    local folder=$1 name others=
    for name in $(ls -A "$folder"); do
        case $name in
            take3.wav | take3.wav~) ;;
            *) others+=" $name" ;;
        esac
    done
    [ -z "$others" ] || { echo "a name beside take3.wav and take3.wav~:$others"; return; }
    [ -f "$folder/take3.wav" ] || { echo "no take3.wav"; return; }
    cmp -s "$folder/take3.wav" "$pristine" && return
    [ -f "$folder/take3.wav~" ] && cmp -s "$folder/take3.wav~" "$pristine" && return
    cmp -s "$folder/take3.wav" "$EDIT" && return
    echo "neither the recording at take3.wav or take3.wav~ nor the edit at take3.wav"
}

save_over() { e2e_exited || title_starts "☰ " || e2e_box_titled "$failed_title"; }

# Quits the program whatever it shows: a failed save's box closed (its message added to RUN_BOXES), Ctrl+Q pressed, and
# each question answered with Return ("Work unsaved!", or "Still saving!!!" where the save's outcome has yet to show).
# The program may be killed at any moment of it: the keys then go nowhere. False when the program does not end.
quit_whatever_it_shows() {
    local deadline=$((SECONDS + e2e_timeout)) quit_asked= title
    while ! e2e_exited; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        if e2e_box_titled "$failed_title"; then
            printf '%s\n' "$(box_message)" >>"$RUN_BOXES"
            e2e_keys "$E2E_BOX" Return
            quit_asked=
        elif e2e_box_titled "Work unsaved!" || e2e_box_titled "Still saving!!!" || e2e_box_titled "Save errored!"; then
            e2e_keys "$E2E_BOX" Return
        elif [ -z "$quit_asked" ]; then
            e2e_read_title title "$E2E_WINDOW"
            if [[ $title == [☰☷⚠]* ]]; then
                e2e_keys "$E2E_WINDOW" ctrl+q
                quit_asked=1
            fi
        fi
        sleep 0.2
    done
}

# Waits until the save is over (or the program gone), then quits the program as quit_whatever_it_shows does. Sets
# RUN_STATUS to the program's exit status (137 once killed). The shell's word on a job killed by a signal goes nowhere
# meanwhile: here that is what the case asks for.
quit_once_saved() {
    e2e_poll save_over 2>/dev/null || { e2e_fail "the save never ended"; return 1; }
    quit_whatever_it_shows 2>/dev/null || { e2e_fail "the program did not end"; return 1; }
    RUN_STATUS=0
    wait "$E2E_PID" 2>/dev/null || RUN_STATUS=$?
    jobs >/dev/null 2>&1
}

# One run of the series: in DIRECTORY (made afresh, the run's E2E_DIR), a/take3.wav a copy of the recording, the program
# started on it with the library's switches of the series (SWITCHES) and TAVREN_E2E_STEPS_KILL_AT=KILL_AT unless that is
# 0; its first tone removed, the gate opened, Ctrl+S; then quit once the save is over, if the kill has not ended it.
# Sets RUN_FOLDER, RUN_LOG, RUN_BOXES and RUN_STATUS; whatever the program left running is ended.
run_once() { # DIRECTORY KILL_AT
    local E2E_DIR=$1 E2E_PID= E2E_MAIN= E2E_WINDOW= E2E_STDERR= FILE
    rm -rf "$E2E_DIR"
    mkdir -p "$E2E_DIR/config" "$E2E_DIR/a"
    RUN_FOLDER="$E2E_DIR/a"
    RUN_LOG="$E2E_DIR/steps.log"
    RUN_BOXES="$E2E_DIR/boxes.txt"
    RUN_STATUS=
    FILE="$RUN_FOLDER/take3.wav"
    cp "$pristine" "$FILE"
    local kill=()
    [ "$2" -eq 0 ] || kill=(TAVREN_E2E_STEPS_KILL_AT="$2")
    local result=0
    {
        start_stepping "${SWITCHES[@]}" "${kill[@]}" &&
            remove_first_tone &&
            open_the_gate &&
            { e2e_keys "$E2E_WINDOW" ctrl+s 2>/dev/null || e2e_exited; } &&
            quit_once_saved
    } || result=1
    e2e_end_program
    return $result
}

# Runs a check of the run just made as the run's own: a failure keeps what it keeps in the run's directory, beside the
# program's standard error.
in_the_run() { # CHECK [ARGUMENT...]
    local E2E_DIR=${RUN_FOLDER%/a} E2E_PID=
    local E2E_STDERR="$E2E_DIR/stderr.txt"
    "$@"
}
ended_by_itself() { [ "$RUN_STATUS" -eq 0 ] || e2e_fail "the program ended with status $RUN_STATUS, not 0"; }

# The steps to kill before, as "STEP LAST" lines (see kill_points): those of kill_points, or every step on its own with
# E2E_EVERY_STEP=1, or those E2E_STEPS names.
chosen_steps() { # LOG
    local step
    if [ -n "${E2E_STEPS:-}" ]; then
        for step in $E2E_STEPS; do echo "$step $step"; done
    elif [ -n "${E2E_EVERY_STEP:-}" ]; then
        for step in $(seq "$(steps_in "$1")"); do echo "$step $step"; done
    else
        kill_points "$1"
    fi
}

# One series: a save without a kill, to learn the steps (checked by the series' function LEARNED, which is given the
# run's folder), then one run killed before each chosen step, the folder checked after it. SWITCHES are the library's
# switches for every run of the series; EDIT the edit's bytes, saved alone. Goes on after a step that fails, and fails
# naming each one, with what the folder held.
killed_before_each_step() { # LEARNED
    local learned=$1 started=$SECONDS
    run_once "$E2E_DIR/learning" 0 && in_the_run ended_by_itself && in_the_run "$learned" "$RUN_FOLDER" || return 1
    local count
    count=$(steps_in "$RUN_LOG")
    cp "$RUN_LOG" "$E2E_DIR/steps.txt"
    rm -rf "$E2E_DIR/learning"
    [ "$count" -gt 0 ] || { e2e_fail "the save's thread made no file call the library counted"; return 1; }
    local failed=() wrong step last ran=0 killed_before=()
    while read -r -u 3 step last; do
        [ "$step" -le "$count" ] || continue
        ran=$((ran + 1))
        killed_before+=("$step")
        # Where the calls after it only look, a kill before any of them leaves what this one leaves.
        local same=
        [ "$last" -eq "$step" ] ||
            same="; the same for a kill before any step up to $last, as steps $step to $((last - 1)) only look"
        local directory="$E2E_DIR/step-$step"
        if ! run_once "$directory" "$step"; then
            echo "  step $step of $count ($(step_in "$E2E_DIR/steps.txt" "$step")): the run failed" >&2
            failed+=("$step")
            continue
        fi
        local killed
        killed=$(step_in "$RUN_LOG" "$step")
        if [ "$RUN_STATUS" -ne 137 ] || [[ $killed != *"[killed]" ]]; then
            echo "FAIL $E2E_CASE: the run to be killed before step $step ($(step_in "$E2E_DIR/steps.txt" "$step"))" \
                "ended with status $RUN_STATUS after $(steps_in "$RUN_LOG") steps: the save took other steps" \
                "than the first time" >&2
            failed+=("$step")
            continue
        fi
        wrong=$(left_wrong "$RUN_FOLDER")
        if [ -n "$wrong" ]; then
            echo "FAIL $E2E_CASE: killed before step $step of $count (${killed% \[killed\]}): $wrong;" \
                "a/ held $(folder_holds "$RUN_FOLDER")$same" >&2
            failed+=("$step")
            continue
        fi
        rm -rf "$directory"
    done 3< <(chosen_steps "$E2E_DIR/steps.txt")
    echo "  note: $E2E_CASE: the save took $count steps; killed before $ran of them (${killed_before[*]}) in" \
        "$((SECONDS - started)) s" >&2
    [ ${#failed[@]} -eq 0 ] && return 0
    echo "  kept: $E2E_DIR (steps.txt: the steps of the save without a kill; step-N: the runs that failed)" >&2
    echo "  $E2E_CASE: ${#failed[@]} of $ran runs failed, killed before steps ${failed[*]}" >&2
    return 1
}

# A run's folder holds only take3.wav, and it holds the edit: the edit's bytes for the runs to come (EDIT).
went_through() { # FOLDER
    [ ! -s "$RUN_BOXES" ] || e2e_fail "the save failed: \"$(cat "$RUN_BOXES")\"" || return 1
    [ "$(names_in "$1")" = "take3.wav " ] || e2e_fail "the save left a/ holding $(names_in "$1")" || return 1
    holds_the_edit "$1/take3.wav" || return 1
    EDIT="$CASE_DIR/edit.wav"
    cp "$1/take3.wav" "$EDIT"
}

# The edit's bytes (EDIT) from a save of it alone, which goes through.
edit_saved_alone() {
    local SWITCHES=()
    run_once "$E2E_DIR/edit" 0 && in_the_run ended_by_itself && in_the_run went_through "$RUN_FOLDER" &&
        rm -rf "$E2E_DIR/edit"
}

# A save that goes through: the edit at take3.wav, nothing beside it.
killed_during_a_save_that_goes_through() {
    local SWITCHES=() EDIT= CASE_DIR=$E2E_DIR
    killed_before_each_step went_through
}

# The first flush of the written file fails with EIO, and the recording is put back: the failed save's box came (its
# first line saying the file was left as it was) and a/ holds the recording at take3.wav alone.
put_back() { # FOLDER
    grep -q ' \[fails: EIO\]$' "$RUN_LOG" ||
        e2e_fail "the save never flushed a file it opened for writing at take3.wav: no flush was made to fail" ||
        return 1
    [ "$(head -n 1 "$RUN_BOXES" 2>/dev/null)" = "$left_as_it_was" ] ||
        e2e_fail "the failed save's box said \"$(cat "$RUN_BOXES" 2>/dev/null)\", not first \"$left_as_it_was\"" ||
        return 1
    [ "$(names_in "$1")" = "take3.wav " ] || e2e_fail "the failed save left a/ holding $(names_in "$1")" || return 1
    cmp -s "$1/take3.wav" "$pristine" ||
        e2e_fail "the failed save left take3.wav holding $(what_it_holds "$1/take3.wav")"
}
killed_during_a_save_whose_flush_fails() {
    local SWITCHES=() EDIT= CASE_DIR=$E2E_DIR
    edit_saved_alone || return 1
    SWITCHES=(TAVREN_E2E_STEPS_FAIL_FLUSH=1)
    killed_before_each_step put_back
}

# No unnamed files: the save goes through all the same, the edit at take3.wav, nothing beside it.
went_through_without_unnamed_files() { # FOLDER
    grep -q ' \[fails: EOPNOTSUPP\]$' "$RUN_LOG" ||
        echo "  note: $E2E_CASE: the save asked for no unnamed file: the series is that of a save that goes through" >&2
    went_through "$1"
}
killed_during_a_save_without_unnamed_files() {
    local SWITCHES=(TAVREN_E2E_STEPS_NO_TMPFILE=1) EDIT= CASE_DIR=$E2E_DIR
    killed_before_each_step went_through_without_unnamed_files
}

e2e_case killed_during_a_save_that_goes_through
e2e_case killed_during_a_save_whose_flush_fails
e2e_case killed_during_a_save_without_unnamed_files
rm -f "$pristine"
e2e_finish
