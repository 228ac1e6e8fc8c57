# tests/EndToEnd/saving-helpers.sh: sourced after harness.sh, recording.sh and holding.sh by the suites that save and
# check what a failed save says and leaves on disk: the box's exact words, the names in a folder, the files other
# programs put there, and the program started as another user, for whom mode bits and owners count.

failed_title="Save failed!"
left_as_it_was="The file on disk was left as it was: your edits are not saved in it."

# The message of the box that the program's box process (its child running tavren-message-box) shows now: its
# third argument. Empty while there is none.
box_message() {
    local pid
    for pid in $(pgrep -P "$E2E_PID"); do
        if [ "$(basename "$(readlink "/proc/$pid/exe" 2>/dev/null)")" = tavren-message-box ]; then
            awk 'BEGIN { RS = "\0" } NR == 4 { printf "%s", $0 }' "/proc/$pid/cmdline" 2>/dev/null
            return 0
        fi
    done
}
# Waits for the box of a failed save, checks that it says exactly what became of the file (the first argument) and
# why (the second), and closes it with Return.
failed_box_says() { # WHAT-BECAME-OF-THE-FILE REASON
    e2e_wait_box "$failed_title" || return 1
    local expected message
    expected=$(printf '%s\n\n%s' "$1" "$2")
    message=$(box_message)
    [ "$message" = "$expected" ] || e2e_fail "the box says \"$message\", not \"$expected\"" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_box_gone "$failed_title"
}

# Every name in a folder, on one line.
names_in() { ls -A "$1" | tr '\n' ' '; }
# The new file another program puts somewhere: bytes of its own, which no save of the recording could write.
their_file() { { cat "$pristine" && printf 'theirs'; } >"$1"; }
# The file holds a recording shorter than the pristine one: the edit.
holds_the_edit() {
    [ "$(samples_in "$1")" -lt "$(samples_in "$pristine")" ] || e2e_fail "$1 does not hold the edit"
}

# Sets AS_USER to the words to put before a command (setpriv's, or none) that run it as a user for whom mode bits
# count, and USER_OWNS to that user and group as chown takes them (or nothing): "nobody" when the tests run as root,
# who passes every mode bit, else the user running them.
an_unprivileged_user() {
    AS_USER=()
    USER_OWNS=
    if [ "$(id -u)" -eq 0 ]; then
        AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
        USER_OWNS=nobody:nogroup
    fi
}

# True when the program can be started as AS_USER says; else says why the case is left out. Only root starts a
# program as another user, and that user must be able to reach the program.
program_runs_as_the_user() {
    [ ${#AS_USER[@]} -gt 0 ] || return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "  note: only root can start the program as another user; case left out" >&2
        return 1
    fi
    "${AS_USER[@]}" test -x "$TAVREN" && return 0
    echo "  note: ${AS_USER[*]} may not run $TAVREN here; case left out" >&2
    return 1
}

# Makes OUTSIDE, a folder under /tmp that every user may enter (the build tree's folders may not be), removed when the
# case ends, with a home, a configuration directory and a runtime directory in it that USER_OWNS owns, and sets the
# array named to the wrapper (see e2e_start) that starts the program as AS_USER says, with those in place of the
# case's.
outside_the_build_tree() { # WRAPPER-ARRAY
    local -n outside_wrapper=$1
    e2e_runtime_dir || return 1
    OUTSIDE=$E2E_RUNTIME
    chmod 0755 "$OUTSIDE" && mkdir -p "$OUTSIDE/home/config" "$OUTSIDE/runtime" && chmod 0700 "$OUTSIDE/runtime" ||
        { e2e_fail "cannot make the user's folders in $OUTSIDE"; return 1; }
    if [ -n "$USER_OWNS" ]; then
        chown -R "$USER_OWNS" "$OUTSIDE/home" "$OUTSIDE/runtime" ||
            { e2e_fail "cannot give the user's folders to $USER_OWNS"; return 1; }
    fi
    outside_wrapper=(HOME="$OUTSIDE/home" XDG_CONFIG_HOME="$OUTSIDE/home/config" XDG_RUNTIME_DIR="$OUTSIDE/runtime"
        "${AS_USER[@]}")
}

# Makes OUTSIDE and the wrapper as outside_the_build_tree does, and in OUTSIDE the folder recordings/ with FILE, a copy
# of the recording, in it, and the other folders named, all of them USER_OWNS's.
recording_outside() { # WRAPPER-ARRAY [FOLDER...]
    outside_the_build_tree "$1" || return 1
    shift
    local folders=("$OUTSIDE/recordings" "${@/#/$OUTSIDE/}")
    FILE="$OUTSIDE/recordings/take3.wav"
    mkdir "${folders[@]}" && cp "$pristine" "$FILE" || { e2e_fail "cannot make the recording's folder"; return 1; }
    [ -z "$USER_OWNS" ] || chown -R "$USER_OWNS" "${folders[@]}" || { e2e_fail "cannot give it to $USER_OWNS"; return 1; }
}
