#!/usr/bin/env bash
# tests/EndToEnd/save-outcomes.sh: saves whose box must say exactly what the disk holds afterwards, and whose files
# must stay as their readers had them: the very file, its owner, group, mode and extended attributes, its other names,
# and every other name in its folder. The file's folder moved away before a save; a file shared through its group
# whose flush fails; the file moved before its close fails; a file another program renames into a missing file's
# place during the save that makes it; a path that leads through a folder link named as the backup; a folder that may
# not be listed, or that may no longer be searched once the edit is written; a second name given to the backup during
# a save that then fails.
# Usage: save-outcomes.sh TAVREN CLOSE_TOOL TONE_TOOL HOLD_LIBRARY REFUSE_LIBRARY ARTIFACTS_DIR
# HOLD_LIBRARY is tests/EndToEnd/HoldSave.cpp built, which holds a save where it flushes or closes the written file and
# makes that call fail; REFUSE_LIBRARY is tests/EndToEnd/RefuseThread.cpp built, preloaded beside it.
# Runs on the X display in DISPLAY (see cmake/run-under-xvfb.sh); the program finds its assets beside it. The cases
# that start the program as another user need root (setpriv), and the one that keeps an extended attribute needs
# setfattr and getfattr (Debian's attr): where they cannot run, they say so and are left out.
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
. "$(dirname "$0")/saving-helpers.sh"

not_saved="The file on disk is no longer at its path: your edits are not saved on disk."
# The box of the failed save says exactly this (as failed_box_says takes it), and once it is closed the title says the
# work is unsaved.
failed_box_says_then_unsaved() { # WHAT-BECAME-OF-THE-FILE REASON
    failed_box_says "$@" && title_stays "☷ take3.wav - tavren - $FILE"
}

# The box's reason for a flush of FILE that failed (EIO), the backup put back.
flush_failed_put_back() {
    echo "Writing the file failed, and the backup was put back: $FILE: flush: hardware fault (Input/output error)"
}

# The recording's folder is moved away (a/ renamed to a-moved/) before a save, none running: nothing stands at the path,
# and the save's new file cannot be made there. The box says so; nothing is made at a/, and a-moved/take3.wav is the
# recording as it was.
folder_moved_before_the_save() {
    local folder="$E2E_DIR/a" moved="$E2E_DIR/a-moved"
    FILE="$folder/take3.wav"
    mkdir -p "$folder" && cp "$pristine" "$FILE" || return 1
    start_on_file || return 1
    remove_first_tone || return 1
    mv "$folder" "$moved" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    failed_box_says_then_unsaved "$not_saved" \
        "Making a new file at $FILE failed, so nothing was written: $FILE: open: does not exist (No such file or directory)" ||
        return 1
    cmp -s "$moved/take3.wav" "$pristine" || e2e_fail "a-moved/take3.wav does not hold the recording" || return 1
    [ "$(names_in "$moved")" = "take3.wav " ] || e2e_fail "a-moved holds $(names_in "$moved")" || return 1
    [ ! -e "$folder" ] && [ ! -L "$folder" ] || e2e_fail "the save made $folder" || return 1
    quit_unsaved
}

# A file shared through its group, saved by another member of the group (uid 4322, its own group 4322, and 4400),
# whose flush fails (EIO) once the edit is written: the box says the backup was put back, and the file is as its
# readers had it, byte for byte, with its owner, group and mode, and no backup beside it. The argument says whose file
# it is:
# - theirs: a/ 4321:4400 0775 holds take3.wav 4321:4400 0660; it stays the very same file (its inode).
# - theirs-setgid: the same in a setgid folder (2775), whose new files take its group.
# - own: the saver's own file, 4322:4400 0640 with a user. extended attribute, in a/ 4322:4400 0775: it keeps its
#   group (not the saver's own group) and its attribute; the same inode is not asked for, as a file replaced by one with
#   the same owner, group, mode, attributes and bytes is left as its readers had it.
shared_through_its_group_then_the_flush_fails() { # theirs | theirs-setgid | own
    local AS_USER=(setpriv --reuid=4322 --regid=4322 --groups=4400 --) USER_OWNS=4322:4322 OUTSIDE wrapper
    program_runs_as_the_user || return 0
    outside_the_build_tree wrapper || return 1
    local folder="$OUTSIDE/a" owner=4321:4400 mode=0660 folder_mode=0775 kept='%i %u:%g %a'
    case $1 in
        theirs-setgid) folder_mode=2775 ;;
        own) owner=4322:4400 mode=0640 kept='%u:%g %a' ;;
    esac
    FILE="$folder/take3.wav"
    # Owners first: chown clears the setgid bit.
    mkdir "$folder" "$OUTSIDE/gates" && cp "$pristine" "$FILE" && chown "$owner" "$folder" "$FILE" &&
        chown "$USER_OWNS" "$OUTSIDE/gates" && chmod "$folder_mode" "$folder" && chmod "$mode" "$FILE" ||
        { e2e_fail "cannot share $FILE through its group"; return 1; }
    if [ "$1" = own ]; then
        command -v setfattr >/dev/null && command -v getfattr >/dev/null ||
            { e2e_fail "setfattr is not installed (scripts/install-deps.sh installs attr)"; return 1; }
        if ! setfattr -n user.chapter -v three "$FILE" 2>/dev/null; then
            echo "  note: no extended attributes on the file system of $OUTSIDE; case left out" >&2
            return 0
        fi
    fi
    # What the file's readers see of it: its inode (where asked), owner, group and mode, and its attribute.
    as_read() {
        echo "$(stat -c "$kept" "$FILE") user.chapter=$(getfattr --only-values -n user.chapter "$FILE" 2>/dev/null)"
    }
    local before
    before=$(as_read)
    local LIMITED=("${wrapper[@]}") HOLD_AT_FLUSH=fail HOLD_IN="$OUTSIDE/gates"
    start_holding || return 1
    remove_first_tone || return 1
    save_until_held || return 1
    rm "$HOLD_GATE"
    failed_box_says_then_unsaved "$left_as_it_was" "$(flush_failed_put_back)" || return 1
    cmp -s "$FILE" "$pristine" || e2e_fail "the file does not hold the recording" || return 1
    [ "$(as_read)" = "$before" ] || e2e_fail "the file was $before, and is $(as_read) (\"$kept\")" || return 1
    [ "$(names_in "$folder")" = "take3.wav " ] || e2e_fail "a/ holds $(names_in "$folder")" || return 1
    quit_unsaved
}
their_file_shared_through_its_group_then_the_flush_fails() { shared_through_its_group_then_the_flush_fails theirs; }
their_file_in_a_setgid_folder_then_the_flush_fails() { shared_through_its_group_then_the_flush_fails theirs-setgid; }
own_file_shared_through_its_group_then_the_flush_fails() { shared_through_its_group_then_the_flush_fails own; }

# Once the edit is written and flushed, the file is moved out of its folder (to ../keep.wav) while the save closes it,
# and the close fails (EIO, as a network file system's close reports a write-back it lost). The save puts the recording
# back into the file it still holds: keep.wav holds the recording, and the box says nothing was written; nothing is
# left at a/.
file_moved_then_its_close_fails() {
    local LIMITED=() HOLD_AT_CLOSE=fail folder="$E2E_DIR/a" keep="$E2E_DIR/keep.wav"
    FILE="$folder/take3.wav"
    mkdir -p "$folder" && cp "$pristine" "$FILE" || return 1
    start_holding || return 1
    remove_first_tone || return 1
    save_until_held || return 1
    mv "$FILE" "$keep" && rm "$HOLD_GATE" || return 1
    failed_box_says_then_unsaved "$not_saved" \
        "$FILE was removed or moved while it was being saved, and nothing was written: the recording is still on disk under another name." ||
        return 1
    cmp -s "$keep" "$pristine" || e2e_fail "keep.wav does not hold the recording" || return 1
    [ "$(names_in "$folder")" = "" ] || e2e_fail "a/ holds $(names_in "$folder")" || return 1
    quit_unsaved
}

# The file is removed before the save, which then makes a new one with no backup; while that new file is flushed,
# another program renames a file of its own over take3.wav, and the flush fails. The other program's file is left at
# take3.wav as it is, and nothing else is in the folder.
new_file_put_over_a_save_without_backup_then_the_flush_fails() {
    local LIMITED=() HOLD_AT_FLUSH=fail folder="$E2E_DIR/a" theirs="$E2E_DIR/theirs.wav"
    FILE="$folder/take3.wav"
    mkdir -p "$folder" && cp "$pristine" "$FILE" && their_file "$theirs" || return 1
    start_holding || return 1
    remove_first_tone || return 1
    rm "$FILE"
    save_until_held || return 1
    cp "$theirs" "$folder/incoming" && mv "$folder/incoming" "$FILE" && rm "$HOLD_GATE" || return 1
    failed_box_says_then_unsaved "$not_saved" \
        "Another program put a new file at $FILE while it was being saved: the new file was left as it is." || return 1
    cmp -s "$FILE" "$theirs" || e2e_fail "the other program's file changed" || return 1
    [ "$(names_in "$folder")" = "take3.wav " ] || e2e_fail "a/ holds $(names_in "$folder")" || return 1
    quit_unsaved
}

# a/take3.wav is a symbolic link to take3.wav~/real.wav, and a/take3.wav~ a symbolic link to the folder ../store, which
# holds real.wav, the recording: the path leads through the backup's name, which a backup would take from it. The save
# touches nothing and says why; both links and real.wav stay as they were.
path_leads_through_a_folder_link_at_the_backups_name() {
    local folder="$E2E_DIR/a" store="$E2E_DIR/store"
    FILE="$folder/take3.wav"
    mkdir -p "$folder" "$store" && cp "$pristine" "$store/real.wav" && ln -s take3.wav~/real.wav "$FILE" &&
        ln -s ../store "$FILE~" || return 1
    local recording
    recording=$(stat -c %i "$store/real.wav")
    start_on_file || return 1
    remove_first_tone || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    failed_box_says_then_unsaved "$left_as_it_was" \
        "Making the backup failed: $FILE~: copy: already exists (the recording is reached through that name: $FILE is a symbolic link that leads through it)" ||
        return 1
    [ "$(readlink "$FILE")" = take3.wav~/real.wav ] || e2e_fail "the link take3.wav changed" || return 1
    [ "$(readlink "$FILE~")" = ../store ] || e2e_fail "the link take3.wav~ changed" || return 1
    [ "$(names_in "$folder")" = "take3.wav take3.wav~ " ] || e2e_fail "a/ holds $(names_in "$folder")" || return 1
    [ "$(names_in "$store")" = "real.wav " ] || e2e_fail "store/ holds $(names_in "$store")" || return 1
    cmp -s "$store/real.wav" "$pristine" || e2e_fail "real.wav does not hold the recording" || return 1
    [ "$(stat -c %i "$store/real.wav")" = "$recording" ] || e2e_fail "real.wav was replaced" || return 1
    quit_unsaved
}

# A folder its owner may write and search but not list (0311), the program running as that owner, unprivileged: the
# backup is made, but the folder cannot be opened to flush it. The box says so, and no backup is left beside the file,
# which is the very file it was, as it was.
folder_that_cannot_be_listed() {
    local AS_USER USER_OWNS OUTSIDE wrapper
    an_unprivileged_user
    program_runs_as_the_user || return 0
    recording_outside wrapper || return 1
    local dir="$OUTSIDE/recordings" recording
    recording=$(stat -c %i "$FILE")
    chmod 0311 "$dir"
    local result=0
    {
        start_on_file wrapper &&
            remove_first_tone &&
            e2e_keys "$E2E_WINDOW" ctrl+s &&
            failed_box_says_then_unsaved "$left_as_it_was" \
                "Making the backup failed: $dir: open directory: permission denied (Permission denied)"
    } || result=1
    # The folder listed again, to see what the save left in it.
    chmod 0755 "$dir"
    [ "$result" -eq 0 ] || return 1
    [ "$(names_in "$dir")" = "take3.wav " ] || e2e_fail "the folder holds $(names_in "$dir")" || return 1
    cmp -s "$FILE" "$pristine" || e2e_fail "the file changed" || return 1
    [ "$(stat -c %i "$FILE")" = "$recording" ] || e2e_fail "the file was replaced" || return 1
    quit_unsaved
}

# While the write's flush is held, another program gives the backup a second name in another folder
# (elsewhere/take3.wav~); then the flush fails. The recording is put back into the very file, which keeps its one name;
# elsewhere/take3.wav~ holds the recording and is no name of the file. So the next save, which goes through, leaves it
# holding the recording.
hard_link_to_the_backup_then_the_flush_fails() {
    local LIMITED=() HOLD_AT_FLUSH=fail folder="$E2E_DIR/a" other="$E2E_DIR/elsewhere/take3.wav~"
    FILE="$folder/take3.wav"
    mkdir -p "$folder" "${other%/*}" && cp "$pristine" "$FILE" || return 1
    local recording
    recording=$(stat -c %i "$FILE")
    start_holding || return 1
    remove_first_tone || return 1
    save_until_held || return 1
    ln "$FILE~" "$other" && rm "$HOLD_GATE" || return 1
    failed_box_says_then_unsaved "$left_as_it_was" "$(flush_failed_put_back)" || return 1
    [ "$(stat -c '%i %h' "$FILE")" = "$recording 1" ] ||
        e2e_fail "take3.wav is not the file it was with its one name: inode and names $(stat -c '%i %h' "$FILE")" ||
        return 1
    cmp -s "$FILE" "$pristine" || e2e_fail "take3.wav does not hold the recording" || return 1
    cmp -s "$other" "$pristine" || e2e_fail "elsewhere/take3.wav~ does not hold the recording" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+s
    wait_title_starts "☰ " || return 1
    holds_the_edit "$FILE" || return 1
    cmp -s "$other" "$pristine" || e2e_fail "the save went into elsewhere/take3.wav~" || return 1
    [ "$(names_in "$folder")" = "take3.wav " ] || e2e_fail "a/ holds $(names_in "$folder")" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

# The program unprivileged, its save held where it closes the written file, the edit written; the folder is made
# unsearchable (0600) meanwhile, and the close goes through. The path can no longer be looked up: the box says the edit
# went into the file, which still has a name, and names the backup, kept as it may hold the only copy of the recording;
# the work stays unsaved, and the file (its folder searchable again) holds the edit, the backup the recording.
folder_made_unsearchable_once_the_edit_was_written() {
    local AS_USER USER_OWNS OUTSIDE wrapper
    an_unprivileged_user
    program_runs_as_the_user || return 0
    recording_outside wrapper gates || return 1
    local dir="$OUTSIDE/recordings" result=0
    local LIMITED=("${wrapper[@]}") HOLD_AT_CLOSE=pass HOLD_IN="$OUTSIDE/gates"
    {
        start_holding &&
            remove_first_tone &&
            save_until_held &&
            chmod 0600 "$dir" &&
            rm "$HOLD_GATE" &&
            failed_box_says_then_unsaved \
                "The file on disk could no longer be looked up at its path: your edits went into it, and it still has a name on disk." \
                "$FILE could no longer be looked up while it was being saved: your edits went into the file, which still has a name on disk.
Its backup, made in its folder under its name with \"~\" appended, was kept: it holds the recording from before this save."
    } || result=1
    chmod 0755 "$dir"
    [ "$result" -eq 0 ] || return 1
    holds_the_edit "$FILE" || return 1
    cmp -s "$FILE~" "$pristine" || e2e_fail "the backup does not hold the recording" || return 1
    quit_unsaved
}

e2e_case folder_moved_before_the_save
e2e_case their_file_shared_through_its_group_then_the_flush_fails
e2e_case their_file_in_a_setgid_folder_then_the_flush_fails
e2e_case own_file_shared_through_its_group_then_the_flush_fails
e2e_case file_moved_then_its_close_fails
e2e_case new_file_put_over_a_save_without_backup_then_the_flush_fails
e2e_case path_leads_through_a_folder_link_at_the_backups_name
e2e_case folder_that_cannot_be_listed
e2e_case hard_link_to_the_backup_then_the_flush_fails
e2e_case folder_made_unsearchable_once_the_edit_was_written
rm -f "$pristine"
e2e_finish
