#!/usr/bin/env bash
# tests/EndToEnd/boxes.sh: message boxes whose process ends without an answer never end the program. A box's process
# killed (SIGKILL, SIGTERM) or its window's connection to X closed (xkill, as a desktop's force-quit does) while it
# shows "Save failed!" or "Already Saving": the process that shows the box goes with it, standard error tells the box,
# the box comes once more, and the program goes on with its unsaved work, or its save. And a program started with
# SIGCHLD ignored (as a parent may leave it) still takes a box's answer; one started with its standard error a pipe
# whose reader has gone (a `| tee log` whose tee ended) goes on all the same when a box is told there, also when it
# says there that its box helper is missing; and one started with descriptors 0, 1 and 2 closed writes nothing meant
# for standard error into the recording it saves or into its connection to X.
# Usage: boxes.sh TAVREN CLOSE_TOOL TONE_TOOL HOLD_LIBRARY REFUSE_LIBRARY ARTIFACTS_DIR
# HOLD_LIBRARY is tests/EndToEnd/HoldSave.cpp built, which holds a save while a case acts on its box; REFUSE_LIBRARY
# is tests/EndToEnd/RefuseThread.cpp built, preloaded beside it (see holding.sh).
# Runs on the X display in DISPLAY (see cmake/run-under-xvfb.sh); the program finds its assets beside it. Needs xkill
# (x11-utils, which scripts/install-deps.sh installs) and perl (part of every Debian system).
set -uo pipefail
TAVREN=$1
E2E_CLOSE=$2
TONE=$3
HOLD=$4
REFUSE=$5
E2E_ARTIFACTS=$6
mkdir -p "$E2E_ARTIFACTS"
# Titles hold UTF-8 (the save gauge): xprop prints them as they are only in a UTF-8 locale.
export LC_ALL=C.UTF-8
. "$(dirname "$0")/harness.sh"
. "$(dirname "$0")/recording.sh"
. "$(dirname "$0")/holding.sh"

failed_title="Save failed!"
left_as_it_was="The file on disk was left as it was: your edits are not saved in it."

# Whether the process has ended: gone, or a zombie not yet reaped.
process_ended() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
    [ -z "$state" ] || [ "$state" = Z ]
}

# The program's box process (its child that runs tavren-message-box) other than the one given, if any; sets HELPER.
helper_other_than() {
    local pid
    for pid in $(pgrep -P "$E2E_PID"); do
        [ "$pid" != "${1:-}" ] && [ "$(basename "$(readlink "/proc/$pid/exe" 2>/dev/null)")" = tavren-message-box ] &&
            HELPER=$pid && return 0
    done
    return 1
}

# While the box titled TITLE is up, ends it the given way: its process killed (kill), terminated (term), or the
# connection to X of the window's client closed (xkill). The process that shows it goes with it; the program then
# shows the box once more, from a process of its own, and Return closes it.
box_ended_then_shown_again() { # TITLE kill|term|xkill
    local title=$1 helper shower
    e2e_wait_box "$title" || return 1
    helper_other_than || e2e_fail "the box \"$title\" has no process of its own" || return 1
    helper=$HELPER
    # SDL shows the box from a child of the box's process.
    shower=$(pgrep -P "$helper" | head -1)
    [ -n "$shower" ] || e2e_fail "nothing shows the box \"$title\"" || return 1
    case $2 in
        kill) kill -KILL "$helper" ;;
        term) kill -TERM "$helper" ;;
        xkill) timeout 10 xkill -id "$E2E_BOX" >/dev/null 2>&1 || e2e_fail "xkill failed" || return 1 ;;
    esac
    e2e_poll process_ended "$shower" || e2e_fail "the box \"$title\" stayed once its process was ended" || return 1
    # The box's window may come back with the same id: the X server gives a client that left its ids to the next.
    e2e_poll helper_other_than "$helper" || e2e_fail "the box \"$title\" did not come once more" || return 1
    e2e_wait_box "$title" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_box_gone "$title"
}

# Standard error tells the box TITLE once: a line that names it and why it could not be shown (REASON, when given),
# then its message, whose first line is FIRST_LINE. (Other lines may stand around it: Xlib says on standard error
# why a client it served has gone.)
box_told_once() { # TITLE FIRST_LINE [REASON]
    local opening="tavren: the box \"$1\" could not be shown (" found at line
    mapfile -t found < <(grep -nF -- "$opening" "$E2E_STDERR")
    [ "${#found[@]}" -eq 1 ] || e2e_fail "standard error tells the box \"$1\" ${#found[@]} times, not once" || return 1
    at=${found[0]%%:*}
    line=${found[0]#*:}
    if [ -n "${3:-}" ]; then
        [ "$line" = "$opening$3). It says:" ]
    else
        [[ "$line" == "$opening"?*"). It says:" ]]
    fi || e2e_fail "standard error says \"$line\"" || return 1
    [ "$(sed -n "$((at + 1))p" "$E2E_STDERR")" = "$2" ] || e2e_fail "the box's message does not follow" || return 1
}

# Ctrl+S over unsaved work while the backup cannot be made (a directory stands in its place) fails at once with "Save
# failed!"; its box's process is then ended the given way. The box comes once more and is closed; the work stays
# unsaved and the program runs on.
failed_save_box_ended() { # kill|term|xkill
    mkdir "$FILE~"
    e2e_keys "$E2E_WINDOW" ctrl+s
    box_ended_then_shown_again "$failed_title" "$1" || return 1
    title_stays "☷ take3.wav - tavren - $FILE"
}

# A failed save's box ended the given way: then Ctrl+Q asks "Work unsaved!", and Return ends the program with status
# 0. Standard error told the box.
save_failed_box_ended() { # kill|term|xkill REASON
    start_editing || return 1
    remove_first_tone || return 1
    failed_save_box_ended "$1" || return 1
    quit_unsaved || return 1
    box_told_once "$failed_title" "$left_as_it_was" "$2"
}
save_failed_box_killed() { save_failed_box_ended kill "no answer from the box's process, which ended on signal 9"; }
save_failed_box_terminated() { save_failed_box_ended term "no answer from the box's process, which ended on signal 15"; }
# SDL's words say why (its child that showed the box failed).
save_failed_box_window_killed() { save_failed_box_ended xkill ""; }

# "Already Saving" (Ctrl+S again while a save runs, held where it is about to write) killed: the box comes once more
# and is closed, and the save runs on to its end as it would have: the file holds the edit, no backup is left, and
# Ctrl+Q ends the program with status 0.
already_saving_box_killed() {
    local LIMITED=()
    FILE="$E2E_DIR/take3.wav"
    cp "$pristine" "$FILE"
    start_holding || return 1
    remove_first_tone || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    e2e_poll test -e "$HOLD_GATE.held" || e2e_fail "the save never came to write the file" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    box_ended_then_shown_again "Already Saving" kill || return 1
    rm "$HOLD_GATE"
    wait_title_starts "☰ " || return 1
    [ "$(samples_in "$FILE")" -lt "$(samples_in "$pristine")" ] || e2e_fail "the edit was not saved" || return 1
    [ ! -e "$FILE~" ] || e2e_fail "the backup was left" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0 || return 1
    box_told_once "Already Saving" "Save already in progress." \
        "no answer from the box's process, which ended on signal 9"
}

# Starts the program on a copy of the recording through perl running SCRIPT, whose @ARGV holds the ARGUMENTs, then the
# program and its own arguments: the script ends in exec of the program. Waits for the editing screen; sets FILE.
start_through_perl() { # SCRIPT [ARGUMENT...]
    command -v perl >/dev/null || { e2e_fail "no perl (scripts/install-deps.sh installs it)"; return 1; }
    local wrapper=(perl -e "$@")
    start_editing wrapper
}

# Starts the program on a copy of the recording through a wrapper that ignores SIGCHLD and then becomes the program
# (exec), as a parent that ignores it leaves it; first checks in /proc that the wrapper did ignore it then.
start_with_child_signal_ignored() {
    local wrapper_status="$E2E_DIR/wrapper-status"
    start_through_perl '$SIG{CHLD} = "IGNORE"; open(my $in, "<", "/proc/self/status") or die;
                        open(my $out, ">", shift) or die; print $out grep(/^SigIgn:/, <$in>); close($out) or die;
                        exec(@ARGV) or die' "$wrapper_status" || return 1
    local ignored
    ignored=$(awk '{print $2}' "$wrapper_status")
    # SIGCHLD is signal 17: bit 16 of the mask.
    [ -n "$ignored" ] && (((16#$ignored >> 16) & 1)) ||
        e2e_fail "the wrapper did not ignore SIGCHLD (SigIgn ${ignored:-unknown})" || return 1
}

# Started with SIGCHLD ignored: "Work unsaved!" answered with Return (Quit) ends the program, with status 0.
unsaved_quit_with_child_signal_ignored() {
    start_with_child_signal_ignored || return 1
    remove_first_tone || return 1
    quit_unsaved || return 1
    [ ! -s "$E2E_STDERR" ] || e2e_fail "standard error: $(cat "$E2E_STDERR")"
}

# Started with SIGCHLD ignored: "Save failed!" answered with Return leaves the program running with its work unsaved,
# and Ctrl+Q asks about it.
save_failed_with_child_signal_ignored() {
    start_with_child_signal_ignored || return 1
    mkdir "$FILE~"
    remove_first_tone || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    e2e_wait_box "$failed_title" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_box_gone "$failed_title" || return 1
    title_stays "☷ take3.wav - tavren - $FILE" || return 1
    quit_unsaved || return 1
    [ ! -s "$E2E_STDERR" ] || e2e_fail "standard error: $(cat "$E2E_STDERR")"
}

# Starts PROGRAM (TAVREN when not given) on a copy of the recording with its standard error a pipe whose reader has
# gone, as a `| tee log` whose tee ended leaves it: a wrapper makes the pipe, closes its reading end, puts the writing
# end on descriptor 2 and becomes the program (exec). Every line the program writes there is lost.
start_with_error_reader_gone() { # [PROGRAM]
    local TAVREN=${1:-$TAVREN}
    start_through_perl 'pipe(my $reader, my $writer) or die; close($reader); open(STDERR, ">&", $writer) or die;
                        close($writer); exec(@ARGV) or exit 127' || return 1
    [[ "$(readlink "/proc/$E2E_PID/fd/2")" == pipe:* ]] ||
        e2e_fail "standard error is $(readlink "/proc/$E2E_PID/fd/2"), not a pipe" || return 1
}

# Standard error's reader gone: the failed save's box killed is told there, and the program goes on as it does with
# a reader (the box once more, the work unsaved); Ctrl+Q asks "Work unsaved!", and Return ends it with status 0.
save_failed_box_killed_with_error_reader_gone() {
    start_with_error_reader_gone || return 1
    remove_first_tone || return 1
    failed_save_box_ended kill || return 1
    quit_unsaved
}

# Standard error's reader gone and no box helper beside the program (a copy of it in a directory laid out as the
# build's bin/, its assets in ../Resources): the program says on standard error that the helper could not be started,
# and shows "Work unsaved!" itself; Return ends it with status 0.
unsaved_quit_without_helper_with_error_reader_gone() {
    local install="$E2E_DIR/install"
    mkdir -p "$install/bin" || return 1
    ln -s "$(cd "$(dirname "$TAVREN")/.." && pwd)/Resources" "$install/Resources" || return 1
    ln "$TAVREN" "$install/bin/tavren" 2>/dev/null || cp "$TAVREN" "$install/bin/tavren" ||
        e2e_fail "cannot copy the program" || return 1
    start_with_error_reader_gone "$install/bin/tavren" || return 1
    remove_first_tone || return 1
    quit_unsaved
}

# Whether the file is a WAVE file that holds the recording with one stretch of it removed, and nothing else: the
# recording's header with sizes that count exactly the file's bytes, then the recording's samples up to the first
# that differs, then as many of its last samples as remain.
holds_the_recording_but_a_stretch() { # FILE
    local size riff data first rest
    size=$(stat -c %s "$1")
    riff=$(od -An -tu4 -j4 -N4 "$1" | tr -d ' ')
    data=$(od -An -tu4 -j40 -N4 "$1" | tr -d ' ')
    cmp -s -n 4 "$1" "$pristine" && cmp -s -i 8 -n 32 "$1" "$pristine" && [ "$riff" -eq $((size - 8)) ] &&
        [ "$data" -eq $((size - 44)) ] ||
        e2e_fail "$1 ($size bytes) has not the recording's header, or its sizes ($riff, $data) do not count its bytes" ||
        return 1
    # The first byte of the samples that differs, counted from 1 (none: the file's samples are the recording's first).
    first=$(cmp <(tail -c +45 "$1") <(tail -c +45 "$pristine") 2>/dev/null | sed -n 's/.* byte \([0-9]*\),.*/\1/p')
    rest=$((size - 44 - ${first:-$((size - 44 + 1))} + 1))
    cmp -s <(tail -c "$rest" "$1") <(tail -c "$rest" "$pristine") ||
        e2e_fail "$1 holds other samples than the recording's with one stretch removed" || return 1
}

# Whether the program's descriptors 0, 1 and 2 are all /dev/null: what it writes to them lands nowhere, neither in a
# file nor in a connection (to X) it opened since it started.
standard_streams_null() {
    local descriptor target seen=
    for descriptor in 0 1 2; do
        target=$(readlink "/proc/$E2E_PID/fd/$descriptor") || target="closed"
        seen+=" $descriptor: $target"
    done
    [ "$seen" = " 0: /dev/null 1: /dev/null 2: /dev/null" ] ||
        e2e_fail "the standard descriptors are not all /dev/null:$seen" || return 1
}

# Started with descriptors 0, 1 and 2 closed (`2>&-`): a save writes the edited recording and nothing else into the
# file. Then, the edit undone, a failed save's box killed is told on standard error, which goes nowhere: the file is
# left as it was, the program goes on as it does with a standard error, and Ctrl+Q asks "Work unsaved!".
saves_with_standard_streams_closed() {
    local wrapper=(sh -c 'exec "$@" <&- >&- 2>&-' sh)
    start_editing wrapper || return 1
    remove_first_tone || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    wait_title_starts "☰ " || return 1
    # The tone (2 s) and the silence after it (1 s) are gone: about 3 s of 44100 samples.
    local removed=$(($(samples_in "$pristine") - $(samples_in "$FILE")))
    [ "$removed" -gt $((29 * 4410)) ] && [ "$removed" -lt $((31 * 4410)) ] ||
        e2e_fail "the save removed $removed samples, not about 132300" || return 1
    holds_the_recording_but_a_stretch "$FILE" || return 1
    cp "$FILE" "$E2E_DIR/saved.wav"
    e2e_keys "$E2E_WINDOW" ctrl+z
    wait_title_starts "☷ " || return 1
    failed_save_box_ended kill || return 1
    cmp -s "$FILE" "$E2E_DIR/saved.wav" || e2e_fail "the failed save changed the file" || return 1
    standard_streams_null || return 1
    quit_unsaved
}

e2e_case save_failed_box_killed
e2e_case save_failed_box_terminated
e2e_case save_failed_box_window_killed
e2e_case already_saving_box_killed
e2e_case unsaved_quit_with_child_signal_ignored
e2e_case save_failed_with_child_signal_ignored
e2e_case save_failed_box_killed_with_error_reader_gone
e2e_case unsaved_quit_without_helper_with_error_reader_gone
e2e_case saves_with_standard_streams_closed
rm -f "$pristine"
e2e_finish
