#!/usr/bin/env bash
# tests/EndToEnd/saving.sh: saves as a user meets them on the editing screen. Every save that fails shows one box
# titled "Save failed!" and leaves the gauge saying what the file on disk holds: a backup that cannot be made, a
# read-only directory, a disk that fills up during the write, a file whose directory went away, something other
# than a file put in the recording's place (a named pipe, a directory, a device). A save that fails after the window
# has closed says so on standard error, and the program's status is 1, as does one whose file was removed, moved, or
# replaced by a directory or a new file, or whose folder was removed, while the save was held, before or after the
# edit was written: it says whether the edit is on disk and where the recording is; one whose file another program
# renamed to the backup's name leaves it under that name. One that fails after another file was opened shows its box
# on the screen that is up, two such failures in the order their saves were started. A save for which no thread can
# be made fails with the box too, and the program goes on. A file dropped through a second name (a hard link) while
# it is saved waits for the save. And files that other programs wrote keep the chunks that followed their audio, and
# other programs read what a save wrote. While the window stays, the boxes of saves whose file left its path, whose
# backup's name another program changed before the flush failed or went through, or whose file is a link to its
# backup's name say exactly what is on disk (read from the box's process's arguments), and after an undo the work is
# still unsaved.
# Usage: saving.sh TAVREN CLOSE_TOOL TONE_TOOL HOLD_LIBRARY REFUSE_LIBRARY ARTIFACTS_DIR
# HOLD_LIBRARY is tests/EndToEnd/HoldSave.cpp built, which holds a save while a case quits or drops a file;
# REFUSE_LIBRARY is tests/EndToEnd/RefuseThread.cpp built, which refuses the thread a save asks for.
# Runs on the X display in DISPLAY (see cmake/run-under-xvfb.sh); the program finds its assets beside it. Needs sox
# and ffmpeg, and Debian's python3-xlib for the drops (scripts/install-deps.sh installs them).
set -uo pipefail
TAVREN=$1
E2E_CLOSE=$2
TONE=$3
HOLD=$4
REFUSE=$5
E2E_ARTIFACTS=$6
# The disk-full case mounts a small file system. As root, the whole run moves into a mount namespace of its own
# first, so that no mount outlives it whatever happens; where that is not allowed the case says how it stands in.
if [ -z "${TAVREN_E2E_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] &&
    unshare --mount --propagation private true 2>/dev/null; then
    TAVREN_E2E_OWN_MOUNTS=1 exec unshare --mount --propagation private "$BASH" "$0" "$@"
fi
mkdir -p "$E2E_ARTIFACTS"
# Titles hold UTF-8 (the save gauge): xprop prints them as they are only in a UTF-8 locale.
export LC_ALL=C.UTF-8
. "$(dirname "$0")/harness.sh"
. "$(dirname "$0")/recording.sh"
. "$(dirname "$0")/dropping.sh"
. "$(dirname "$0")/holding.sh"
. "$(dirname "$0")/saving-helpers.sh"

# Waits for the box of a failed save and closes it with Return; then no second box comes.
close_failed_box() {
    e2e_wait_box "$failed_title" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_box_gone "$failed_title" || return 1
    sleep 0.5
    e2e_no_box_titled "$failed_title" || e2e_fail "a second box came for the same failed save"
}

# A save whose backup cannot be made (a directory stands in its place; a read-only directory would not stop a
# test run as root) leaves the file and the directory as they were and the work unsaved: the box, then the
# unsaved gauge, and quitting asks about unsaved work. Once the way is clear, saving works.
backup_cannot_be_made() {
    start_editing || return 1
    mkdir "$FILE~" && touch "$FILE~/keep"
    local listing
    listing=$(ls -A "$E2E_DIR" "$FILE~")
    remove_first_tone || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    close_failed_box || return 1
    title_stays "☷ take3.wav - tavren - $FILE" || return 1
    cmp -s "$FILE" "$pristine" || e2e_fail "the file changed" || return 1
    [ "$(ls -A "$E2E_DIR" "$FILE~")" = "$listing" ] || e2e_fail "the directory changed" || return 1
    rm -r "$FILE~"
    e2e_keys "$E2E_WINDOW" ctrl+s
    wait_title_starts "☰ " || return 1
    no_box || e2e_fail "a box came for the save that worked" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

# A save into a directory the program may not write to, the file itself writable: the backup cannot be made,
# so the save fails with nothing written; the box comes, the file and the directory stay as they were and the
# work shows as unsaved again. Once the directory may be written the same save goes through. Root passes every
# mode bit, so when the tests run as root the program runs as the unprivileged user "nobody".
directory_read_only() {
    local AS_USER USER_OWNS OUTSIDE wrapper
    an_unprivileged_user
    program_runs_as_the_user || return 0
    recording_outside wrapper || return 1
    local dir="$OUTSIDE/recordings"
    chmod 0555 "$dir"
    local listing
    listing=$(ls -lA --time-style=full-iso "$dir")
    local result=0
    {
        start_on_file wrapper &&
            remove_first_tone &&
            e2e_keys "$E2E_WINDOW" ctrl+s &&
            close_failed_box &&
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
    return $result
}

# Widens the gap between the two tones by a Ctrl-drag to the right (x 400 is at 3 s, in that gap): the edited
# recording is longer than the file.
widen_the_middle_gap() {
    pointer_to 400 200
    timeout 10 xdotool keydown ctrl
    sleep 0.1
    timeout 10 xdotool mousedown 1
    local x
    for x in 420 440 460 480 500; do
        timeout 10 xdotool mousemove --window "$E2E_WINDOW" "$x" 200
        sleep 0.05
    done
    timeout 10 xdotool mouseup 1
    sleep 0.1
    timeout 10 xdotool keyup ctrl
    wait_title_starts "☷ "
}

# A file system just large enough for the recording and its backup, in 4096-byte pages, and two pages more: far
# less than a longer recording needs. Mounts it at DISK and copies the recording there as FILE; sets DISK_SIZE, and
# DISK_MOUNTED to 1. Where no file system can be mounted here, DISK is a plain directory and LIMITED the command to
# start the program under: a limit on the size of its files stops a write in the same place (the signal it would send
# is ignored).
small_disk() {
    DISK="$E2E_DIR/disk"
    mkdir -p "$DISK"
    FILE="$DISK/take3.wav"
    DISK_SIZE=$((2 * ($(stat -c %s "$pristine") + 4095) / 4096 * 4096 + 8192))
    DISK_MOUNTED=0
    LIMITED=()
    if [ "${TAVREN_E2E_OWN_MOUNTS:-}" = 1 ] && mount -t tmpfs -o "size=$DISK_SIZE" tmpfs "$DISK" 2>/dev/null; then
        DISK_MOUNTED=1
    else
        echo "  note: no file system can be mounted here: a file-size limit stands for the full disk" >&2
        # The limit counts 1024-byte blocks.
        LIMITED=(bash -c 'trap "" XFSZ; ulimit -f "$1"; shift; exec "$@"' limit $((DISK_SIZE / 2 / 1024 + 4)))
    fi
    cp "$pristine" "$FILE"
}
# Ends the program and unmounts the small disk, if it was mounted.
release_small_disk() {
    [ "$DISK_MOUNTED" -eq 1 ] || return 0
    e2e_end_program
    umount "$DISK"
}

# The disk fills up while the save writes the longer recording: a file system just large enough for the file and
# its backup. The box comes, the backup is put back (the file holds the recording as it was, no "~" file and no
# temporary file are left), the work is unsaved again; once there is room, the same save goes through. Where no
# file system can be mounted here, a limit on the size of the program's files stops the write in the same place.
disk_fills_up() {
    small_disk
    start_on_file LIMITED || { release_small_disk; return 1; }
    local result=0 inode
    inode=$(stat -c %i "$FILE")
    {
        widen_the_middle_gap &&
            e2e_keys "$E2E_WINDOW" ctrl+s &&
            close_failed_box &&
            title_stays "☷ take3.wav - tavren - $FILE" &&
            { cmp -s "$FILE" "$pristine" || e2e_fail "the file does not hold the recording as it was"; } &&
            # The write failed after the backup was made: the backup was renamed into the file's place.
            { [ "$(stat -c %i "$FILE")" != "$inode" ] || e2e_fail "the save failed before it wrote"; } &&
            { [ "$(ls -A "$DISK")" = "take3.wav" ] || e2e_fail "left beside the file: $(ls -A "$DISK" | tr '\n' ' ')"; }
    } || result=1
    if [ "$result" -eq 0 ] && [ "$DISK_MOUNTED" -eq 1 ]; then
        {
            mount -o "remount,size=$((4 * DISK_SIZE))" "$DISK" &&
                e2e_keys "$E2E_WINDOW" ctrl+s &&
                wait_title_starts "☰ " &&
                { [ "$(samples_in "$FILE")" -gt "$(samples_in "$pristine")" ] ||
                    e2e_fail "the saved recording is not the longer one"; } &&
                e2e_keys "$E2E_WINDOW" ctrl+q &&
                e2e_wait_exit 0
        } || result=1
    elif [ "$result" -eq 0 ]; then
        quit_unsaved || result=1
    fi
    release_small_disk
    return $result
}

window_gone() { ! timeout 10 xwininfo -id "$E2E_MAIN" >/dev/null 2>&1; }
# Saves, and quits while the save is held: "Still saving!!!", answered with Return, closes the window, and the program
# waits for its save, and says so on standard error once it has waited two seconds.
save_and_quit_while_held() {
    e2e_keys "$E2E_WINDOW" ctrl+s
    e2e_poll test -e "$HOLD_GATE.held" || e2e_fail "the save never came to write the file" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_box "Still saving!!!" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_poll window_gone || e2e_fail "the window stayed" || return 1
    # The program says so once it has waited two seconds by its own clock, which a busy machine may start later than
    # the window went: a wait for the line, not a time.
    said_it_waits() { grep -qxF "tavren: waiting for the save of $FILE to finish" "$E2E_STDERR"; }
    e2e_poll said_it_waits || e2e_fail "the program did not say it waits for its save" || return 1
    ! e2e_exited || e2e_fail "the program ended before its save did" || return 1
}

# Lets the held save go on to fail: the program ends with status 1, having said on standard error that it waits for
# the save, then what became of the file (the first argument, as the box's first line says it) and why (the rest, a
# line each, as stderr_is takes them).
let_the_save_fail() { # WHAT-BECAME-OF-THE-FILE REASON-LINE...
    local what=$1
    shift
    rm "$HOLD_GATE" &&
        e2e_wait_exit 1 &&
        stderr_is "tavren: waiting for the save of $FILE to finish" "tavren: the save of $FILE failed: $what" "$@"
}

# Standard error holds, line by line, these lines and nothing else; a line ending in "..." stands for every line that
# starts with what comes before it.
stderr_is() {
    local expected actual k
    mapfile -t expected < <(printf '%s\n' "$@")
    mapfile -t actual <"$E2E_STDERR"
    [ "${#actual[@]}" -eq "${#expected[@]}" ] || e2e_fail "standard error has ${#actual[@]} lines, not ${#expected[@]}" ||
        return 1
    for k in "${!expected[@]}"; do
        if [[ "${expected[k]}" == *... ]]; then
            [[ "${actual[k]}" == "${expected[k]%...}"* ]]
        else
            [ "${actual[k]}" = "${expected[k]}" ]
        fi || e2e_fail "line $((k + 1)) of standard error is not \"${expected[k]}\"" || return 1
    done
}

# Quitting anyway while a save runs, the save then fails with the file left as it was: the disk fills up while the
# longer recording is written, and the backup is put back. The program says so on standard error, as the box would
# have, after saying that it waits, and ends with status 1; the file holds the recording as it was, alone.
save_fails_after_the_window_closed() {
    small_disk
    start_holding || { release_small_disk; return 1; }
    local result=0
    {
        widen_the_middle_gap &&
            save_and_quit_while_held &&
            let_the_save_fail "$left_as_it_was" \
                "Writing the file failed, and the backup was put back: $FILE: write: resource exhausted (..." &&
            { cmp -s "$FILE" "$pristine" || e2e_fail "the file does not hold the recording as it was"; } &&
            { [ "$(ls -A "$DISK")" = "take3.wav" ] || e2e_fail "left beside the file: $(ls -A "$DISK" | tr '\n' ' ')"; }
    } || result=1
    release_small_disk
    return $result
}

# The same with a file that was missing when the save began (deleted after it was opened), and a disk too full for
# the new one: the save makes a new file, which it removes again once its write failed, so nothing the save made is
# left and the edits are not on disk.
save_of_a_missing_file_fails_after_the_window_closed() {
    small_disk
    start_holding || { release_small_disk; return 1; }
    local result=0
    {
        widen_the_middle_gap &&
            rm "$FILE" &&
            save_and_quit_while_held &&
            # Fills what room is left, where there is a file system of its own to fill.
            { [ "$DISK_MOUNTED" -eq 0 ] || dd if=/dev/zero of="$DISK/filler" bs=4096 status=none 2>/dev/null || true; } &&
            let_the_save_fail "The file on disk is no longer at its path: your edits are not saved on disk." \
                "Writing a new file at $FILE failed, and the incomplete file was removed: $FILE: write: resource exhausted (..." &&
            { [ ! -e "$FILE" ] && [ ! -e "$FILE~" ] || e2e_fail "left on the disk: $(ls -A "$DISK" | tr '\n' ' ')"; }
    } || result=1
    release_small_disk
    return $result
}

# The same where the disk becomes read-only once the window has closed, before the write opens the file: nothing was
# written, so nothing needs putting back. The file is the very file it was, as it was, and the save says so; the backup,
# which the read-only disk keeps from being removed, holds the recording too, and the save names it.
disk_read_only_before_the_write_after_the_window_closed() {
    small_disk
    if [ "$DISK_MOUNTED" -eq 0 ]; then
        echo "  note: no file system can be mounted here to be made read-only; case left out" >&2
        return 0
    fi
    start_holding || { release_small_disk; return 1; }
    local result=0 recording
    recording=$(stat -c %i "$FILE")
    {
        remove_first_tone &&
            save_and_quit_while_held &&
            mount -o remount,ro "$DISK" &&
            let_the_save_fail "$left_as_it_was" \
                "Opening the file to write it failed, so nothing was written: $FILE: open: permission denied (Read-only file system)" \
                "Its backup $FILE~ could not be removed: it holds the recording from before this save." &&
            { cmp -s "$FILE" "$pristine" || e2e_fail "the file does not hold the recording as it was"; } &&
            { [ "$(stat -c %i "$FILE")" = "$recording" ] || e2e_fail "the file was replaced"; } &&
            { cmp -s "$FILE~" "$pristine" || e2e_fail "the backup does not hold the recording"; }
    } || result=1
    release_small_disk
    return $result
}

# Quitting anyway while a save runs, the save then succeeds: status 0, and nothing said but that the program waits.
save_succeeds_after_the_window_closed() {
    FILE="$E2E_DIR/take3.wav"
    cp "$pristine" "$FILE"
    LIMITED=()
    start_holding || return 1
    remove_first_tone || return 1
    save_and_quit_while_held || return 1
    rm "$HOLD_GATE"
    e2e_wait_exit 0 || return 1
    stderr_is "tavren: waiting for the save of $FILE to finish" || return 1
    [ "$(samples_in "$FILE")" -lt "$(samples_in "$pristine")" ] || e2e_fail "the edit was not saved" || return 1
    [ ! -e "$FILE~" ] || e2e_fail "the backup was left"
}

# The file is taken from its path while its save is held, after the window closed: where the save opens the file to
# write it (nothing written yet), or where it closes the file, the edit written. The save says, as the box would, what
# now stands at the path, whether the edit is on disk and where the recording is; the program ends with status 1. The
# file is book/take3.wav, the argument says how it is taken:
# - second-name: removed, with a second name (a hard link in another folder) that still holds the recording; no backup
#   is left.
# - directory: a directory put in its place, no other name: the backup holds the only copy of the recording, and is
#   kept and named; the directory is left as it is.
# - moved-after-the-write: renamed within its folder once the edit is written: that name holds the edit, and the
#   backup, the only copy of the recording as it was, is kept and named.
# - conflict-after-the-write: moved to a conflict name and a new file renamed into its place, as a sync tool does once
#   the edit is written: the new file is left as it is, the conflict copy holds the edit, and the backup, the only copy
#   of the recording as it was, is kept and named.
# - directory-after-the-write: a directory put in its place, no other name, once the edit is written: the edit is
#   nowhere on disk, the backup holds the recording, kept and named.
# - folder-removed: its folder removed with the file and the backup in it: no copy of the recording is left, and the
#   save makes nothing.
path_taken_while_its_save_is_held() { # HOW
    local LIMITED=() HOLD_AT_CLOSE= folder="$E2E_DIR/book" second="$E2E_DIR/elsewhere/take3.wav"
    local incoming="$E2E_DIR/incoming.wav" new_file="$E2E_DIR/new-file.wav"
    local elsewhere="The file on disk is no longer at its path: your edits went into it, under another name."
    local not_saved="The file on disk is no longer at its path: your edits are not saved on disk."
    FILE="$folder/take3.wav"
    mkdir -p "$folder" && cp "$pristine" "$FILE"
    case $1 in
        second-name) mkdir -p "${second%/*}" && ln "$FILE" "$second" ;;
        *-after-the-write) HOLD_AT_CLOSE=1 ;;
    esac
    start_holding || return 1
    remove_first_tone || return 1
    save_and_quit_while_held || return 1
    local moved="$folder/take3 (renamed).wav" conflict="$FILE (conflict)"
    local kept="Its backup $FILE~ was kept: it holds the recording from before this save."
    case $1 in
        second-name)
            rm "$FILE" &&
                let_the_save_fail "$not_saved" "$FILE was removed or moved while it was being saved, and nothing was written: the recording is still on disk under another name." &&
                { [ ! -e "$FILE~" ] || e2e_fail "the backup was left"; } &&
                { cmp -s "$second" "$pristine" || e2e_fail "the second name does not hold the recording as it was"; }
            ;;
        directory | directory-after-the-write)
            local written=", and nothing was written"
            [ "$1" = directory ] || written=
            rm "$FILE" && make_directory "$FILE" &&
                let_the_save_fail "$not_saved" "A directory was put at $FILE while it was being saved$written: its backup $FILE~ holds the recording from before this save." &&
                { cmp -s "$FILE~" "$pristine" || e2e_fail "the backup does not hold the recording as it was"; } &&
                { is_directory "$FILE" || e2e_fail "the directory changed"; }
            ;;
        moved-after-the-write)
            mv "$FILE" "$moved" &&
                let_the_save_fail "$elsewhere" "$FILE was removed or moved while it was being saved: your edits went into the file, which is still on disk under another name." \
                    "$kept" &&
                holds_the_edit "$moved" &&
                { cmp -s "$FILE~" "$pristine" || e2e_fail "the backup does not hold the recording as it was"; } &&
                { [ "$(ls -A "$folder" | tr '\n' ' ')" = "take3 (renamed).wav take3.wav~ " ] ||
                    e2e_fail "left in the folder: $(ls -A "$folder" | tr '\n' ' ')"; }
            ;;
        conflict-after-the-write)
            # A new file of its own bytes, which a save of this recording could never have written.
            { cat "$pristine" && printf 'incoming'; } >"$incoming" && cp "$incoming" "$new_file" &&
                mv "$FILE" "$conflict" && mv "$incoming" "$FILE" &&
                let_the_save_fail "$elsewhere" "Another program put a new file at $FILE while it was being saved: the new file was left as it is, and your edits went into the recording, which is still on disk under another name." \
                    "$kept" &&
                { cmp -s "$FILE" "$new_file" || e2e_fail "the new file changed"; } &&
                holds_the_edit "$conflict" &&
                { cmp -s "$FILE~" "$pristine" || e2e_fail "the backup does not hold the recording as it was"; }
            ;;
        folder-removed)
            rm -r "$folder" &&
                let_the_save_fail "$not_saved" "$FILE was removed while it was being saved, and nothing was written: its backup is gone too, so no copy of the recording is left on disk." &&
                { [ ! -e "$folder" ] || e2e_fail "the save made $folder"; }
            ;;
    esac
}
file_with_a_second_name_removed_while_its_save_is_held() { path_taken_while_its_save_is_held second-name; }
directory_put_in_the_files_place_while_its_save_is_held() { path_taken_while_its_save_is_held directory; }
file_moved_once_its_edit_was_written() { path_taken_while_its_save_is_held moved-after-the-write; }
conflict_copy_made_once_its_edit_was_written() { path_taken_while_its_save_is_held conflict-after-the-write; }
directory_put_in_the_files_place_once_its_edit_was_written() {
    path_taken_while_its_save_is_held directory-after-the-write
}
folder_removed_while_its_save_is_held() { path_taken_while_its_save_is_held folder-removed; }

# While the save is held where it opens the file to write it, after the window closed, another program saves the file
# as some editors do: it renames the file to the name with "~" appended, over the save's backup, and writes a new file
# at the path. The save writes nothing and fails (status 1), says where the recording is, and leaves both as they
# stand: the recording from before under the name with "~", the new file at the path. The save's backup no longer has
# that name, so the name is never removed as the backup's.
file_renamed_to_its_backups_name_while_its_save_is_held() {
    local LIMITED=() recording
    FILE="$E2E_DIR/take3.wav"
    cp "$pristine" "$FILE"
    recording=$(stat -c %d:%i "$FILE")
    start_holding || return 1
    remove_first_tone || return 1
    save_and_quit_while_held || return 1
    mv "$FILE" "$FILE~" && printf 'new' >"$FILE" || return 1
    let_the_save_fail "The file on disk is no longer at its path: your edits are not saved on disk." \
        "Another program put a new file at $FILE while it was being saved: the new file was left as it is, and the recording is still on disk under another name." ||
        return 1
    [ "$(stat -c %d:%i "$FILE~" 2>/dev/null)" = "$recording" ] || e2e_fail "the recording's new name was removed" ||
        return 1
    cmp -s "$FILE~" "$pristine" || e2e_fail "the recording changed" || return 1
    [ "$(cat "$FILE")" = new ] || e2e_fail "the new file changed"
}

# Takes the edit back with Ctrl+Z, then quits: the program must ask about unsaved work, as the recording it loaded is
# no longer known to be at the path. The title never calls the work saved meanwhile.
undo_then_quit_unsaved() {
    e2e_keys "$E2E_WINDOW" ctrl+z ctrl+q
    e2e_wait_box "Work unsaved!" || return 1
    [ "$(e2e_title "$E2E_WINDOW")" = "☷ $(basename "$FILE") - tavren - $FILE" ] ||
        e2e_fail "after the undo the title is \"$(e2e_title "$E2E_WINDOW")\"" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_exit 0
}

# While the window stays, a save is held once its edit is written, and the file leaves its path: renamed in its folder
# as a file manager does (the backup, the only copy of the recording as it was, is kept), or its folder removed. The box
# says so; then Ctrl+Z takes the edit back, and the program does not take the recording as loaded for saved, as it is
# not at the path any more: Ctrl+Q asks about unsaved work.
undo_after_the_file_left_its_path() { # renamed | folder-removed
    local LIMITED=() HOLD_AT_CLOSE=1 folder="$E2E_DIR/book"
    FILE="$folder/take3.wav"
    mkdir -p "$folder" && cp "$pristine" "$FILE"
    start_holding || return 1
    remove_first_tone || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    e2e_poll test -e "$HOLD_GATE.held" || e2e_fail "the save never came to write the file" || return 1
    case $1 in
        renamed)
            mv "$FILE" "$folder/take3 (old).wav" && rm "$HOLD_GATE" &&
                failed_box_says "The file on disk is no longer at its path: your edits went into it, under another name." \
                    "$FILE was removed or moved while it was being saved: your edits went into the file, which is still on disk under another name.
Its backup $FILE~ was kept: it holds the recording from before this save." &&
                holds_the_edit "$folder/take3 (old).wav" &&
                { cmp -s "$FILE~" "$pristine" || e2e_fail "the backup does not hold the recording as it was"; } ||
                return 1
            ;;
        folder-removed)
            rm -r "$folder" && rm "$HOLD_GATE" &&
                failed_box_says "The file on disk is no longer at its path: your edits are not saved on disk." \
                    "$FILE was removed while it was being saved: its backup is gone too, so no copy of the recording is left on disk." ||
                return 1
            ;;
    esac
    title_stays "☷ take3.wav - tavren - $FILE" || return 1
    undo_then_quit_unsaved
}
undo_after_the_file_was_renamed_during_its_save() { undo_after_the_file_left_its_path renamed; }
undo_after_the_folder_was_removed_during_its_save() { undo_after_the_file_left_its_path folder-removed; }

# A save is held once its edit is written, where it flushes the file, and something happens at the backup's name or the
# file's meanwhile; then the flush fails (as on a disk that lost the write, with EIO), or goes through. The save acts only on
# the backup it made, which it holds open, and says what is on disk. The argument says what happens:
# - another-file: another program puts a new file at take3.wav~; the flush fails. The recording is copied back into
#   take3.wav; the new file is left as it is.
# - renamed-to-it: the file itself is renamed to take3.wav~ (someone keeping "the old one" by hand); the flush fails.
#   The recording is copied back into the file, now take3.wav~; nothing stands at take3.wav.
# - hard-link: take3.wav~ is made a second name of take3.wav; the flush fails. The recording is copied back into the
#   one file both names share.
# - removed: take3.wav~ is removed; the flush fails. The recording is copied back from the backup held.
# - another-file-saved: another program puts a new file at take3.wav~; the flush goes through. The edit is saved,
#   and the new file is left as it is, never removed as the backup.
# - loop: take3.wav, which had no other name, is replaced by a symbolic link to itself, a path that can no longer be
#   looked up; the flush fails. The file written has no name left, so the backup, the only copy of the recording, is
#   kept, and the box says so.
# - loop-saved: the same, the flush going through: the edit went nowhere on disk, and the backup is kept.
# - linked-to-the-backup: held where it opens the file instead, take3.wav is moved to orig.wav and a symbolic link to
#   take3.wav~ put in its place. The save writes nothing, and never removes the backup the new link leads to.
# Each case ends with the recording, or the edit, byte for byte where the box says, and no other file touched.
names_changed_during_the_save() { # HOW
    local LIMITED=() HOLD_AT_FLUSH=fail folder="$E2E_DIR/book" theirs="$E2E_DIR/theirs.wav"
    FILE="$folder/take3.wav"
    mkdir -p "$folder" && cp "$pristine" "$FILE" && their_file "$theirs"
    case $1 in
        another-file-saved | loop-saved) HOLD_AT_FLUSH=pass ;;
        linked-to-the-backup) HOLD_AT_FLUSH= ;;
    esac
    start_holding || return 1
    remove_first_tone || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    e2e_poll test -e "$HOLD_GATE.held" || e2e_fail "the save never came to write the file" || return 1
    case $1 in
        another-file | another-file-saved) cp "$theirs" "$folder/incoming" && mv "$folder/incoming" "$FILE~" ;;
        renamed-to-it) mv "$FILE" "$FILE~" ;;
        hard-link) ln -f "$FILE" "$FILE~" ;;
        removed) rm "$FILE~" ;;
        loop | loop-saved) rm "$FILE" && ln -s take3.wav "$FILE" ;;
        linked-to-the-backup) mv "$FILE" "$folder/orig.wav" && ln -s take3.wav~ "$FILE" ;;
    esac || return 1
    rm "$HOLD_GATE"
    local put_back="Writing the file failed, and the backup was put back: $FILE: flush: hardware fault (Input/output error)"
    case $1 in
        another-file)
            failed_box_says "$left_as_it_was" "$put_back" &&
                { cmp -s "$FILE" "$pristine" || e2e_fail "$FILE does not hold the recording"; } &&
                { cmp -s "$FILE~" "$theirs" || e2e_fail "the new file at $FILE~ changed"; } &&
                { [ "$(names_in "$folder")" = "take3.wav take3.wav~ " ] || e2e_fail "the folder holds $(names_in "$folder")"; }
            ;;
        renamed-to-it)
            failed_box_says "The file on disk is no longer at its path: your edits are not saved on disk." \
                "$FILE was removed or moved while it was being saved, and nothing was written: the recording is still on disk under another name." &&
                { cmp -s "$FILE~" "$pristine" || e2e_fail "$FILE~ does not hold the recording"; } &&
                { [ "$(names_in "$folder")" = "take3.wav~ " ] || e2e_fail "the folder holds $(names_in "$folder")"; }
            ;;
        hard-link)
            failed_box_says "$left_as_it_was" "$put_back" &&
                { cmp -s "$FILE" "$pristine" || e2e_fail "$FILE does not hold the recording"; } &&
                { [ "$(stat -c %i "$FILE")" = "$(stat -c %i "$FILE~")" ] || e2e_fail "the second name was replaced"; } &&
                { [ "$(names_in "$folder")" = "take3.wav take3.wav~ " ] || e2e_fail "the folder holds $(names_in "$folder")"; }
            ;;
        removed)
            failed_box_says "$left_as_it_was" "$put_back" &&
                { cmp -s "$FILE" "$pristine" || e2e_fail "$FILE does not hold the recording"; } &&
                { [ "$(names_in "$folder")" = "take3.wav " ] || e2e_fail "the folder holds $(names_in "$folder")"; }
            ;;
        loop | loop-saved)
            local written=", and nothing was written"
            [ "$1" = loop ] || written=
            failed_box_says "The file on disk could no longer be looked up at its path: your edits are not saved on disk." \
                "$FILE could no longer be looked up while it was being saved$written: its backup $FILE~ holds the recording from before this save." &&
                { cmp -s "$FILE~" "$pristine" || e2e_fail "the backup does not hold the recording"; } &&
                { [ "$(readlink "$FILE")" = take3.wav ] || e2e_fail "the link changed"; } &&
                { [ "$(names_in "$folder")" = "take3.wav take3.wav~ " ] || e2e_fail "the folder holds $(names_in "$folder")"; } &&
                title_stays "☷ take3.wav - tavren - $FILE" &&
                undo_then_quit_unsaved
            return
            ;;
        linked-to-the-backup)
            failed_box_says "The file on disk is no longer at its path: your edits are not saved on disk." \
                "Another program put a new file at $FILE while it was being saved: the new file was left as it is, and the recording is still on disk under another name." &&
                { cmp -s "$folder/orig.wav" "$pristine" || e2e_fail "orig.wav does not hold the recording"; } &&
                { cmp -s "$FILE~" "$pristine" || e2e_fail "what the link leads to changed"; } &&
                { [ "$(names_in "$folder")" = "orig.wav take3.wav take3.wav~ " ] || e2e_fail "the folder holds $(names_in "$folder")"; }
            ;;
        another-file-saved)
            wait_title_starts "☰ " &&
                { no_box || e2e_fail "a box came for the save that worked"; } &&
                holds_the_edit "$FILE" &&
                { cmp -s "$FILE~" "$theirs" || e2e_fail "the new file at $FILE~ was touched"; } &&
                { [ "$(names_in "$folder")" = "take3.wav take3.wav~ " ] || e2e_fail "the folder holds $(names_in "$folder")"; } &&
                e2e_keys "$E2E_WINDOW" ctrl+q &&
                e2e_wait_exit 0
            return
            ;;
    esac || return 1
    title_stays "☷ take3.wav - tavren - $FILE" || return 1
    quit_unsaved
}
another_file_at_the_backups_name_then_the_flush_fails() { names_changed_during_the_save another-file; }
file_renamed_to_its_backups_name_then_the_flush_fails() { names_changed_during_the_save renamed-to-it; }
hard_link_at_the_backups_name_then_the_flush_fails() { names_changed_during_the_save hard-link; }
backup_removed_then_the_flush_fails() { names_changed_during_the_save removed; }
another_file_at_the_backups_name_then_the_save_succeeds() { names_changed_during_the_save another-file-saved; }
file_replaced_by_a_loop_of_links_then_the_flush_fails() { names_changed_during_the_save loop; }
file_replaced_by_a_loop_of_links_then_the_save_succeeds() { names_changed_during_the_save loop-saved; }
file_replaced_by_a_link_to_its_backup_as_it_is_opened() { names_changed_during_the_save linked-to-the-backup; }

# Once the edit is written, another program renames a new file over take3.wav, which had no other name (as a sync tool
# replacing it does): the edit went into a file that has no name left, so the backup is the only copy of the recording
# from before the save. It is kept, and the box says where; the new file is left as it is.
file_replaced_once_its_edit_was_written() {
    local LIMITED=() HOLD_AT_CLOSE=1 folder="$E2E_DIR/book" theirs="$E2E_DIR/theirs.wav"
    FILE="$folder/take3.wav"
    mkdir -p "$folder" && cp "$pristine" "$FILE" && their_file "$theirs"
    start_holding || return 1
    remove_first_tone || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    e2e_poll test -e "$HOLD_GATE.held" || e2e_fail "the save never came to write the file" || return 1
    cp "$theirs" "$folder/incoming" && mv "$folder/incoming" "$FILE" && rm "$HOLD_GATE" || return 1
    failed_box_says "The file on disk is no longer at its path: your edits are not saved on disk." \
        "Another program put a new file at $FILE while it was being saved: the new file was left as it is, and its backup $FILE~ holds the recording from before this save." ||
        return 1
    cmp -s "$FILE~" "$pristine" || e2e_fail "the backup does not hold the recording" || return 1
    cmp -s "$FILE" "$theirs" || e2e_fail "the new file changed" || return 1
    [ "$(names_in "$folder")" = "take3.wav take3.wav~ " ] || e2e_fail "the folder holds $(names_in "$folder")" || return 1
    undo_then_quit_unsaved
}

# The recording's own name is the backup's: take3.wav is a symbolic link to take3.wav~ in the same folder. A plain save
# would put its backup over the very file it saves; it refuses instead, says why, and touches nothing.
file_linked_to_its_backups_name() {
    local folder="$E2E_DIR/book"
    FILE="$folder/take3.wav"
    mkdir -p "$folder" && cp "$pristine" "$FILE~" && ln -s take3.wav~ "$FILE" || return 1
    local recording
    recording=$(stat -c %i "$FILE~")
    start_on_file || return 1
    remove_first_tone || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    failed_box_says "$left_as_it_was" \
        "Making the backup failed: $FILE~: copy: already exists (the recording is reached through that name: $FILE is a symbolic link to it)" ||
        return 1
    title_stays "☷ take3.wav - tavren - $FILE" || return 1
    cmp -s "$FILE~" "$pristine" || e2e_fail "the recording changed" || return 1
    [ "$(stat -c %i "$FILE~")" = "$recording" ] || e2e_fail "the recording was replaced" || return 1
    [ "$(readlink "$FILE")" = take3.wav~ ] || e2e_fail "the link changed" || return 1
    [ "$(names_in "$folder")" = "take3.wav take3.wav~ " ] || e2e_fail "the folder holds $(names_in "$folder")" || return 1
    quit_unsaved
}

# A limit on the size of the program's files (ulimit -f, as a shell or a container sets it), its signal left as the
# shell leaves it: a save that goes past it fails like any failed write, and the program goes on. The limit stops the
# save while it copies the file to its backup (half the file's size), or while it writes the longer recording (just
# above the file's size). Sets LIMITED to start the program under that limit, FILE to a copy of the recording in a
# directory of its own, and HOLD_AT to where a held save waits: before the backup, or before the write.
limit_file_size() { # backup | write
    FILE="$E2E_DIR/limited/take3.wav"
    mkdir -p "$E2E_DIR/limited"
    cp "$pristine" "$FILE"
    local size blocks
    size=$(stat -c %s "$FILE")
    if [ "$1" = backup ]; then
        blocks=$((size / 2 / 1024))
        HOLD_AT="$E2E_DIR/limited"
    else
        blocks=$(((size + 1023) / 1024 + 2))
        HOLD_AT="$FILE"
    fi
    LIMITED=(bash -c 'ulimit -f "$1"; shift; exec "$@"' limit "$blocks")
}
# What standard error's last line starts with, and what the box's reason starts with, for a save the limit stopped.
limit_reason() { # backup | write
    if [ "$1" = backup ]; then
        echo "Making the backup failed: $FILE~: copy: resource exhausted (File too large)"
    else
        echo "Writing the file failed, and the backup was put back: $FILE: write: resource exhausted (File too large)"
    fi
}
file_left_alone() {
    { cmp -s "$FILE" "$pristine" || e2e_fail "the file does not hold the recording as it was"; } &&
        { [ "$(ls -A "$E2E_DIR/limited")" = take3.wav ] ||
            e2e_fail "left beside the file: $(ls -A "$E2E_DIR/limited" | tr '\n' ' ')"; }
}

# The window open: the box, the work unsaved, the file as it was and nothing beside it; quitting asks about the
# unsaved work.
file_size_limit_stops_a_save() { # backup | write
    local LIMITED HOLD_AT
    limit_file_size "$1"
    start_on_file LIMITED || return 1
    widen_the_middle_gap &&
        e2e_keys "$E2E_WINDOW" ctrl+s &&
        close_failed_box &&
        title_stays "☷ take3.wav - tavren - $FILE" &&
        file_left_alone &&
        quit_unsaved &&
        { [ ! -s "$E2E_STDERR" ] || e2e_fail "standard error: $(cat "$E2E_STDERR")"; }
}
file_size_limit_stops_the_backup() { file_size_limit_stops_a_save backup; }
file_size_limit_stops_the_write() { file_size_limit_stops_a_save write; }

# After "quit anyway": the program says on standard error how the save ended, and its status is 1.
file_size_limit_stops_a_save_after_the_window_closed() { # backup | write
    local LIMITED HOLD_AT reason
    limit_file_size "$1"
    reason=$(limit_reason "$1")
    start_holding || return 1
    widen_the_middle_gap &&
        save_and_quit_while_held &&
        let_the_save_fail "$left_as_it_was" "$reason..." &&
        file_left_alone
}
file_size_limit_stops_the_backup_after_the_window_closed() { file_size_limit_stops_a_save_after_the_window_closed backup; }
file_size_limit_stops_the_write_after_the_window_closed() { file_size_limit_stops_a_save_after_the_window_closed write; }

# A save that cannot write the file at all (its directory was removed after loading): no new file can be made, so
# nothing was written: the box says so, the work stays unsaved (never "errored", as nothing at the path was touched),
# and quitting asks about the unsaved work.
file_cannot_be_written() {
    FILE="$E2E_DIR/gone/take3.wav"
    mkdir "$E2E_DIR/gone"
    cp "$pristine" "$FILE"
    e2e_start "$FILE"
    e2e_wait_main_window "☰ take3.wav - tavren - $FILE" || return 1
    remove_first_tone || return 1
    rm -r "$E2E_DIR/gone"
    e2e_keys "$E2E_WINDOW" ctrl+s
    failed_box_says "The file on disk is no longer at its path: your edits are not saved on disk." \
        "Making a new file at $FILE failed, so nothing was written: $FILE: open: does not exist (No such file or directory)" ||
        return 1
    title_stays "☷ take3.wav - tavren - $FILE" || return 1
    [ ! -e "$E2E_DIR/gone" ] || e2e_fail "the save made $E2E_DIR/gone" || return 1
    quit_unsaved
}

# After loading, the recording is replaced by something that is no file (the command that makes it, given the
# path, and a test that it is still there as it was). The save neither hangs nor writes into it: the box, the
# work unsaved, the thing untouched; and quitting ends the program at once.
no_regular_file_at_the_path() {
    local make=$1 still=$2
    start_editing || return 1
    remove_first_tone || return 1
    rm "$FILE"
    $make "$FILE" || { e2e_fail "cannot make it: $make" || return 1; }
    e2e_keys "$E2E_WINDOW" ctrl+s
    close_failed_box || return 1
    title_stays "☷ take3.wav - tavren - $FILE" || return 1
    $still "$FILE" || e2e_fail "it changed" || return 1
    [ ! -e "$FILE~" ] || e2e_fail "a backup was made" || return 1
    quit_unsaved
}
make_directory() { mkdir "$1" && touch "$1/keep"; }
is_directory() { [ -d "$1" ] && [ "$(ls -A "$1")" = keep ]; }
link_a_device() { ln -s /dev/null "$1"; }
is_linked_device() { [ -L "$1" ] && [ -c "$1" ]; }
is_fifo() { [ -p "$1" ]; }
path_is_a_named_pipe() { no_regular_file_at_the_path mkfifo is_fifo; }
path_is_a_directory() { no_regular_file_at_the_path make_directory is_directory; }
path_is_a_device() { no_regular_file_at_the_path link_a_device is_linked_device; }

# A minute's recording moved aside after an edit and a named pipe put at its path: the save is refused at once, and
# for as long as its box shows, the title behind it says what the failure left, the work unsaved, never a save that
# runs (a save's thread may fail between two frames, after one has shown it at 0 %). Return closes the box; the pipe
# and the recording are as they were.
title_behind_the_box_of_a_named_pipe() {
    local minute="$E2E_DIR/minute.wav"
    sox "$pristine" "$minute" repeat 9 || { e2e_fail "sox cannot write $minute" || return 1; }
    FILE="$E2E_DIR/take3.wav"
    cp "$minute" "$FILE"
    start_on_file || return 1
    # The detail waveform shows the whole minute across the window: x 20 is at 1.5 s, in the first tone.
    pointer_to 20 200
    click 3
    wait_title_starts "☷ " || return 1
    mv "$FILE" "$FILE.real" && mkfifo "$FILE" || { e2e_fail "cannot put a named pipe at $FILE" || return 1; }
    e2e_keys "$E2E_WINDOW" ctrl+s
    e2e_wait_box "$failed_title" || return 1
    local unsaved="☷ take3.wav - tavren - $FILE" reading title
    for reading in $(seq 20); do
        title=$(e2e_title "$E2E_WINDOW")
        [ "$title" = "$unsaved" ] || e2e_fail "reading $reading behind the box: the title is \"$title\"" || return 1
        sleep 0.1
    done
    e2e_box_titled "$failed_title" || e2e_fail "the box closed before the title was read" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_box_gone "$failed_title" || return 1
    title_stays "$unsaved" || return 1
    is_fifo "$FILE" || e2e_fail "the named pipe changed" || return 1
    cmp -s "$FILE.real" "$minute" || e2e_fail "the recording changed" || return 1
    quit_unsaved
}

# Saves FILE's edit and lets the save be held where it writes; then drops the file at the path (the first argument) on
# the window, which asks "Still saving!!!", and answers Return (Load).
save_held_then_load() { # PATH
    e2e_keys "$E2E_WINDOW" ctrl+s
    e2e_poll test -e "$HOLD_GATE.held" || e2e_fail "the save never came to write the file" || return 1
    drop "$1" || return 1
    e2e_wait_box "Still saving!!!" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_box_gone "Still saving!!!"
}
# The standard error of a program that had nothing to say.
stderr_is_empty() { [ ! -s "$E2E_STDERR" ] || e2e_fail "standard error: $(cat "$E2E_STDERR")"; }

# A save that fails once its screen has gone, while the window shows another screen: the file-size limit stops the
# write of a longer recording (just above the file's size) after another file was dropped and loaded anyway. The box
# comes on the screen that is up, while the window is open: another recording's editing screen, or the drop window
# after a file that cannot be opened. The file holds the recording as it was; quitting then says nothing on standard
# error, and the status is 0.
save_fails_while_the_window_shows_another_screen() { # recording | no-recording
    local LIMITED HOLD_AT other screen
    limit_file_size write
    if [ "$1" = recording ]; then
        other="$E2E_DIR/other/take4.wav"
        mkdir -p "$E2E_DIR/other" && cp "$pristine" "$other"
        screen="☰ take4.wav - tavren - $other"
    else
        other="$E2E_DIR/notes.txt"
        echo "no recording" >"$other"
        screen="tavren"
    fi
    start_holding || return 1
    widen_the_middle_gap || return 1
    save_held_then_load "$other" || return 1
    if [ "$1" = no-recording ]; then
        e2e_wait_box "Error loading file" || return 1
        e2e_keys "$E2E_BOX" Return
    fi
    e2e_wait_main_window "$screen" || return 1
    rm "$HOLD_GATE"
    close_failed_box || return 1
    title_stays "$screen" || return 1
    file_left_alone || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0 || return 1
    stderr_is_empty
}
save_fails_on_another_files_editing_screen() { save_fails_while_the_window_shows_another_screen recording; }
save_fails_on_the_drop_window() { save_fails_while_the_window_shows_another_screen no-recording; }

# Waits for a box of a failed save, gives its width, closes it and waits until that box is gone.
failed_box_width() {
    e2e_wait_box "$failed_title" || return 1
    local box=$E2E_BOX size
    size=$(e2e_window_size "$box")
    e2e_keys "$box" Return
    box_gone() { ! timeout 10 xwininfo -id "$box" >/dev/null 2>&1; }
    e2e_poll box_gone || e2e_fail "the box stayed" || return 1
    echo "${size%% *}"
}

# Two saves that fail after their screens have gone, the newer one first: their boxes come on a third file's screen in
# the order the saves were started, each once. The file-size limit stops the write of each file's longer edit. The
# newer save's file has the longer path, so its box is the wider.
failures_are_told_in_the_order_the_saves_were_started() {
    local LIMITED HOLD_AT HOLD_SECOND_AT second="$E2E_DIR/second-recording-with-a-much-longer-path/take4.wav"
    local third="$E2E_DIR/third/take5.wav" older newer
    limit_file_size write
    HOLD_SECOND_AT=$second
    mkdir -p "${second%/*}" "${third%/*}" && cp "$pristine" "$second" && cp "$pristine" "$third"
    start_holding || return 1
    widen_the_middle_gap || return 1
    save_held_then_load "$second" || return 1
    e2e_wait_main_window "☰ take4.wav - tavren - $second" || return 1
    widen_the_middle_gap || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    e2e_poll test -e "$HOLD_SECOND_GATE.held" || e2e_fail "the second save never came to write its file" || return 1
    drop "$third" || return 1
    e2e_wait_box "Still saving!!!" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_main_window "☰ take5.wav - tavren - $third" || return 1
    # The newer save fails and puts its backup back: its box waits for the older save.
    rm "$HOLD_SECOND_GATE"
    e2e_poll test ! -e "$second~" || e2e_fail "the newer save never ended" || return 1
    title_stays "☰ take5.wav - tavren - $third" || return 1
    e2e_no_box_titled "$failed_title" || e2e_fail "the newer save was told while the older one ran" || return 1
    rm "$HOLD_GATE"
    older=$(failed_box_width) || return 1
    newer=$(failed_box_width) || return 1
    [ "$older" -lt "$newer" ] || e2e_fail "the newer save's box came first (widths $older, then $newer)" || return 1
    sleep 0.5
    e2e_no_box_titled "$failed_title" || e2e_fail "a third box came" || return 1
    file_left_alone || return 1
    cmp -s "$second" "$pristine" || e2e_fail "the second file does not hold its recording as it was" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0 || return 1
    stderr_is_empty
}

# A save for which no thread can be made (a momentary limit on threads or processes): the box says the file was left
# as it was, the work stays unsaved and the program goes on; the next save, with threads to be had again, goes
# through. A save of the file opened before, left running (held) when this one was dropped and loaded, runs on to its
# end meanwhile: nothing is cancelled, and both files hold their edits.
save_with_no_thread() {
    local LIMITED=() other="$E2E_DIR/other/take4.wav"
    FILE="$E2E_DIR/take3.wav"
    cp "$pristine" "$FILE"
    mkdir -p "$E2E_DIR/other" && cp "$pristine" "$other"
    start_holding || return 1
    remove_first_tone || return 1
    save_held_then_load "$other" || return 1
    e2e_wait_main_window "☰ take4.wav - tavren - $other" || return 1
    remove_first_tone || return 1
    touch "$REFUSE_GATE"
    e2e_keys "$E2E_WINDOW" ctrl+s
    close_failed_box || return 1
    [ ! -e "$REFUSE_GATE" ] || e2e_fail "the save asked for no thread" || return 1
    title_stays "☷ take4.wav - tavren - $other" || return 1
    cmp -s "$other" "$pristine" || e2e_fail "the file changed" || return 1
    [ ! -e "$other~" ] || e2e_fail "a backup was made" || return 1
    rm "$HOLD_GATE"
    e2e_keys "$E2E_WINDOW" ctrl+s
    wait_title_starts "☰ " || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0 || return 1
    stderr_is_empty || return 1
    local file
    for file in "$FILE" "$other"; do
        [ "$(samples_in "$file")" -lt "$(samples_in "$pristine")" ] || e2e_fail "$file does not hold its edit" || return 1
        [ ! -e "$file~" ] || e2e_fail "the backup of $file was left" || return 1
    done
}

# Saves the screen's file (through LINK, another name of FILE) and quits: nothing said, FILE holds a recording shorter
# than the pristine one (else the case fails with NOT-SAVED), and LINK still names it.
saves_and_quits_sharing_the_file() { # LINK NOT-SAVED
    e2e_keys "$E2E_WINDOW" ctrl+s
    wait_title_starts "☰ " || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0 || return 1
    stderr_is_empty || return 1
    [ "$(samples_in "$FILE")" -lt "$(samples_in "$pristine")" ] || e2e_fail "$2" || return 1
    [ "$(stat -c %i "$FILE")" = "$(stat -c %i "$1")" ] || e2e_fail "the names no longer share the file"
}

# A hard link of the file, dropped while a save of the file runs (held): the link's load waits for the save, the window
# showing it loading, then shows the saved recording; a save through the link with no edit keeps the first save's edit.
hard_link_dropped_during_a_save() {
    local LIMITED=() link="$E2E_DIR/links/take3-link.wav"
    FILE="$E2E_DIR/take3.wav"
    cp "$pristine" "$FILE"
    mkdir -p "$E2E_DIR/links"
    start_holding || return 1
    remove_first_tone || return 1
    ln "$FILE" "$link"
    save_held_then_load "$link" || return 1
    e2e_wait_main_window "loading $link - tavren" || return 1
    title_stays "loading $link - tavren" || return 1
    rm "$HOLD_GATE"
    e2e_wait_main_window "☰ take3-link.wav - tavren - $link" || return 1
    saves_and_quits_sharing_the_file "$link" "the first save's edit is gone"
}

# Another program renames a new recording over the file while a save of it runs (held before it writes), the new one
# having a second name, and the user drops that name: its load does not wait for the save (it is not the file being
# saved) and shows it at once. The save leaves the new file alone and fails with the box, on the new file's screen,
# keeping its backup, the only copy left of the recording it saved; the new file's own save then works.
file_renamed_over_during_a_save_is_left_alone() {
    local LIMITED=() incoming="$E2E_DIR/incoming.wav" second="$E2E_DIR/links/take3-new.wav"
    FILE="$E2E_DIR/take3.wav"
    cp "$pristine" "$FILE"
    mkdir -p "$E2E_DIR/links" && cp "$pristine" "$incoming" && ln "$incoming" "$second"
    start_holding || return 1
    remove_first_tone || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    e2e_poll test -e "$HOLD_GATE.held" || e2e_fail "the save never came to write the file" || return 1
    mv "$incoming" "$FILE"
    drop "$second" || return 1
    e2e_wait_box "Still saving!!!" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_main_window "☰ take3-new.wav - tavren - $second" || return 1
    [ -e "$HOLD_GATE" ] || e2e_fail "the save was released before the new file showed" || return 1
    rm "$HOLD_GATE"
    close_failed_box || return 1
    title_stays "☰ take3-new.wav - tavren - $second" || return 1
    cmp -s "$FILE" "$pristine" || e2e_fail "the new file changed" || return 1
    # The recording had no other name: its backup is the only copy left, and stays.
    cmp -s "$FILE~" "$pristine" || e2e_fail "the backup does not hold the recording" || return 1
    remove_first_tone || return 1
    saves_and_quits_sharing_the_file "$second" "the new file's save is not in it"
}

# True when the other programs the cases need are here; else fails the case, naming what is missing.
tools_here() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null ||
            { e2e_fail "$tool is not installed (scripts/install-deps.sh installs it)"; return 1; }
    done
}

# Other programs read what a save wrote, without an error (sox without a warning either), and agree on its length: the recording less
# the first tone and the silence after it (3 s, give or take where the silences were cut).
other_programs_read() {
    tools_here sox soxi ffmpeg ffprobe || return 1
    sox "$1" -n 2>"$E2E_DIR/sox.txt" && [ ! -s "$E2E_DIR/sox.txt" ] ||
        e2e_fail "sox did not read $1 cleanly: $(cat "$E2E_DIR/sox.txt")" || return 1
    # (ffmpeg's warnings are left out: it says so whenever a mono file has no speaker mask, as a plain one has not.)
    ffmpeg -nostdin -v error -i "$1" -f null - 2>"$E2E_DIR/ffmpeg.txt" && [ ! -s "$E2E_DIR/ffmpeg.txt" ] ||
        e2e_fail "ffmpeg did not read $1 cleanly: $(cat "$E2E_DIR/ffmpeg.txt")" || return 1
    local by_sox by_ffmpeg
    by_sox=$(soxi -s "$1")
    by_ffmpeg=$(ffprobe -v error -show_entries stream=duration_ts -of csv=p=0 "$1")
    [ "$by_sox" = "$by_ffmpeg" ] && [ "$by_sox" -gt $((29 * 4410)) ] && [ "$by_sox" -lt $((31 * 4410)) ] ||
        e2e_fail "sox reads $by_sox samples and ffmpeg $by_ffmpeg, not both about 132300" || return 1
}

# Writes a number into the file at a byte offset, little-endian, in so many bytes.
put_le() {
    local file=$1 at=$2 width=$3 value=$4 k bytes=
    for ((k = 0; k < width; k++)); do bytes+=$(printf '\\x%02x' $(((value >> (8 * k)) & 255))); done
    printf "$bytes" | dd of="$file" bs=1 seek="$at" conv=notrunc status=none
}
# The bytes of the file from the first chunk with this tag on.
bytes_from_tag() { tail -c +$(($(grep -obUaF "$2" "$1" | head -1 | cut -d: -f1) + 1)) "$1"; }
# The container's size: the RIFF size field, or an RF64 file's 64-bit size in its ds64 chunk.
container_size() {
    if [ "$(head -c 4 "$1")" = RF64 ]; then od -An -t u8 -j 20 -N 8 "$1"; else od -An -t u4 -j 4 -N 4 "$1"; fi |
        tr -d ' '
}

# Opens FILE, removes the first tone, saves and quits.
edit_save_and_quit() {
    start_on_file || return 1
    remove_first_tone || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    wait_title_starts "☰ " || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

# A recording that ffmpeg wrote with a peak envelope chunk after its audio, one of odd size after that, and a tag
# appended to the file outside the container: an edit saved keeps all three after the new audio, byte for byte, the
# container's size counts the chunks and not the tag, and sox and ffmpeg read the saved file. RIFF and RF64.
chunks_after_the_audio_are_kept() {
    local container=$1
    tools_here ffmpeg || return 1
    FILE="$E2E_DIR/take3.wav"
    ffmpeg -nostdin -v error -i "$pristine" -c:a pcm_s16le -write_peak on -rf64 "$container" "$FILE" ||
        { e2e_fail "ffmpeg cannot write $FILE"; return 1; }
    # An odd-sized chunk after the peak chunk, with its pad byte; the container's size grows by its 14 bytes.
    printf 'note\005\000\000\000tavr!\000' >>"$FILE"
    local grown=$(($(container_size "$FILE") + 14))
    if [ "$container" = always ]; then put_le "$FILE" 20 8 "$grown"; else put_le "$FILE" 4 4 "$grown"; fi
    # An ID3v1 tag, 128 bytes, as tools append it to a file of any kind.
    printf 'TAG%-124s\014' "Chapter three, take two" >>"$FILE"
    local tail_before
    tail_before=$(bytes_from_tag "$FILE" levl | od -An -tx1 | tr -d ' \n')
    [ -n "$tail_before" ] || { e2e_fail "ffmpeg wrote no peak chunk"; return 1; }
    edit_save_and_quit || return 1
    [ "$(bytes_from_tag "$FILE" levl | od -An -tx1 | tr -d ' \n')" = "$tail_before" ] ||
        e2e_fail "the chunks after the audio changed" || return 1
    [ "$(container_size "$FILE")" -eq $(($(stat -c %s "$FILE") - 128 - 8)) ] ||
        e2e_fail "the container's size $(container_size "$FILE") does not count all but the tag" || return 1
    other_programs_read "$FILE"
}
riff_keeps_chunks_after_the_audio() { chunks_after_the_audio_are_kept never; }
rf64_keeps_chunks_after_the_audio() { chunks_after_the_audio_are_kept always; }

# A 32-bit float recording is saved with the 18-byte format chunk that every format but plain PCM has: tag 3 and
# an extension of 0 bytes, and sox reads it without a warning.
float_recording_keeps_a_whole_format_chunk() {
    tools_here ffmpeg || return 1
    FILE="$E2E_DIR/take3.wav"
    ffmpeg -nostdin -v error -i "$pristine" -c:a pcm_f32le "$FILE" || { e2e_fail "ffmpeg cannot write $FILE"; return 1; }
    edit_save_and_quit || return 1
    # "fmt ", 18 bytes: tag 3, one channel, 44100 Hz, 176400 bytes a second, 4 bytes a sample, 32 bits, an
    # extension of 0 bytes; then the fact chunk.
    local format
    format=$(od -An -tx1 -j 12 -N 30 "$FILE" | tr -d ' \n')
    [ "$format" = "666d7420120000000300010044ac000010b10200040020000000""66616374" ] ||
        e2e_fail "the format chunk is $format" || return 1
    other_programs_read "$FILE"
}

e2e_case backup_cannot_be_made
e2e_case directory_read_only
e2e_case disk_fills_up
e2e_case save_fails_after_the_window_closed
e2e_case save_of_a_missing_file_fails_after_the_window_closed
e2e_case disk_read_only_before_the_write_after_the_window_closed
e2e_case save_succeeds_after_the_window_closed
e2e_case file_with_a_second_name_removed_while_its_save_is_held
e2e_case directory_put_in_the_files_place_while_its_save_is_held
e2e_case file_renamed_to_its_backups_name_while_its_save_is_held
e2e_case file_moved_once_its_edit_was_written
e2e_case conflict_copy_made_once_its_edit_was_written
e2e_case directory_put_in_the_files_place_once_its_edit_was_written
e2e_case folder_removed_while_its_save_is_held
e2e_case undo_after_the_file_was_renamed_during_its_save
e2e_case undo_after_the_folder_was_removed_during_its_save
e2e_case another_file_at_the_backups_name_then_the_flush_fails
e2e_case file_renamed_to_its_backups_name_then_the_flush_fails
e2e_case hard_link_at_the_backups_name_then_the_flush_fails
e2e_case backup_removed_then_the_flush_fails
e2e_case another_file_at_the_backups_name_then_the_save_succeeds
e2e_case file_replaced_by_a_loop_of_links_then_the_flush_fails
e2e_case file_replaced_by_a_loop_of_links_then_the_save_succeeds
e2e_case file_replaced_by_a_link_to_its_backup_as_it_is_opened
e2e_case file_replaced_once_its_edit_was_written
e2e_case file_linked_to_its_backups_name
e2e_case file_size_limit_stops_the_backup
e2e_case file_size_limit_stops_the_write
e2e_case file_size_limit_stops_the_backup_after_the_window_closed
e2e_case file_size_limit_stops_the_write_after_the_window_closed
e2e_case save_fails_on_another_files_editing_screen
e2e_case save_fails_on_the_drop_window
e2e_case failures_are_told_in_the_order_the_saves_were_started
e2e_case save_with_no_thread
e2e_case hard_link_dropped_during_a_save
e2e_case file_renamed_over_during_a_save_is_left_alone
e2e_case file_cannot_be_written
e2e_case path_is_a_named_pipe
e2e_case title_behind_the_box_of_a_named_pipe
e2e_case path_is_a_directory
e2e_case path_is_a_device
e2e_case riff_keeps_chunks_after_the_audio
e2e_case rf64_keeps_chunks_after_the_audio
e2e_case float_recording_keeps_a_whole_format_chunk
rm -f "$pristine"
e2e_finish
