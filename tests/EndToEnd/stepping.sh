# tests/EndToEnd/stepping.sh: sourced after harness.sh and recording.sh by the scenarios that watch a save's file calls
# one by one (tests/EndToEnd/KillAtStep.cpp built, preloaded into the program): the program ended right before one of
# them, or the calls of two programs' saves timed against each other. Each call of the save's thread is a step, written
# to a log as "STEP SECONDS CALL WHAT" before it is made; the library starts counting at the save's first open of the
# file once the case has opened the gate, right before it asks for the save.
# Set before sourcing: STEPS (the library).

# Starts the program on FILE (an absolute path without links, as the library compares it with the paths the program
# opens) with the library preloaded, its gate STEPS_GATE closed and its log STEPS_LOG empty, both in the case's
# directory; the library's other switches (TAVREN_E2E_STEPS_KILL_AT=N, TAVREN_E2E_STEPS_FAIL_FLUSH=1,
# TAVREN_E2E_STEPS_NO_TMPFILE=1) as NAME=VALUE words. Waits for the editing screen.
start_stepping() { # [NAME=VALUE...]
    STEPS_GATE="$E2E_DIR/steps-gate"
    STEPS_LOG="$E2E_DIR/steps.log"
    rm -f "$STEPS_GATE" "$STEPS_LOG"
    # A sanitized program wants its sanitizer's library loaded first: here the library comes first.
    local stepping=(
        TAVREN_E2E_STEPS_PATH="$FILE"
        TAVREN_E2E_STEPS_GATE="$STEPS_GATE"
        TAVREN_E2E_STEPS_LOG="$STEPS_LOG"
        "$@"
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
        env LD_PRELOAD="$STEPS"
    )
    start_on_file stepping
}

# Opens the gate: the next open of FILE by a thread other than the main one (the save's) starts the count.
open_the_gate() { : >"$STEPS_GATE"; }

# The number of steps a log holds.
steps_in() { # LOG
    local count=0
    [ ! -f "$1" ] || count=$(wc -l <"$1")
    echo "$count"
}

# Step N of a log as the library wrote it, less its number and time: "CALL WHAT".
step_in() { # LOG N
    awk -v n="$2" '$1 == n { $1 = ""; $2 = ""; sub(/^ +/, ""); print; exit }' "$1" 2>/dev/null
}

# The call of step N of a log.
call_in() { # LOG N
    awk -v n="$2" '$1 == n { print $3; exit }' "$1" 2>/dev/null
}

# The monotonic times of a log's first and last steps, as "FIRST LAST" (empty for an empty log).
steps_span() { # LOG
    awk 'NR == 1 { first = $2 } { last = $2 } END { if (NR > 0) print first, last }' "$1" 2>/dev/null
}

# The steps before which a kill leaves the disk as no kill before an earlier step does: the first step, and each one
# that follows a call that may have changed what the disk shows. Each as "STEP LAST", LAST the last step before which a
# kill leaves the very same: the calls between only look (status, reads, flushes, which a killed program's files keep
# all the same, closes, locks). Any call not known to only look counts as a change.
kill_points() { # LOG
    awk '
        BEGIN {
            split("access faccessat stat stat64 lstat lstat64 fstat fstat64 fstatat fstatat64 statx readlink" \
                  " readlinkat realpath read pread pread64 readv preadv preadv64 preadv2 preadv64v2 lseek lseek64" \
                  " fsync fdatasync sync_file_range syncfs sync close close_range dup dup2 dup3 fcntl fcntl64 flock" \
                  " lockf lockf64 fgetxattr getxattr lgetxattr flistxattr listxattr llistxattr opendir fdopendir" \
                  " readdir readdir64 closedir", names, " ")
            for (k in names) looking[names[k]] = 1
        }
        function looks(call, line) {
            if (call ~ /^(open|open64|openat|openat64)$/) return line !~ /O_CREAT|O_TRUNC|O_TMPFILE/
            return call in looking
        }
        { step[NR] = $1; look[NR] = looks($3, $0) }
        END {
            for (n = 1; n <= NR; n++) {
                if (n > 1 && look[n - 1]) continue
                last = n
                while (last < NR && look[last]) last++
                print step[n], step[last]
            }
        }' "$1"
}
