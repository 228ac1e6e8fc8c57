# tests/EndToEnd/harness.sh: sourced by the end-to-end scenarios. Runs the real program on the X display named
# in DISPLAY (a fresh Xvfb, with no window manager unless a suite starts one) and watches what a user would
# see: window titles, message boxes, pixels, the exit status. Every wait has a timeout; a failing case keeps a
# screenshot and the program's standard error in its own directory under E2E_ARTIFACTS.
#
# The cases start the program with e2e_start, which gives it SDL's dummy audio, its X11 video and a configuration
# directory of the case's own; a case that needs more puts a wrapper before the program there (a preloaded library, a
# limit, another user, more of the environment), so that the rest is the same for all.
#
# Set before sourcing: TAVREN (the program), E2E_CLOSE (the tool that asks a window to close) and
# E2E_ARTIFACTS (a directory for what failing cases keep). E2E_TIMEOUT: seconds a wait lasts (default 60).
#
# A wait ends as soon as what it waits for is there, so its deadline costs nothing when the program works: it is
# set for the sanitizer build on two busy cores, where starting the program and loading a file took over 30 s.

e2e_timeout=${E2E_TIMEOUT:-60}
e2e_failures=0

# Starts a command that runs the program (it, or something that ends in exec of it) in the background, its
# standard error in the case's stderr.txt. Sets E2E_PID and E2E_STDERR.
# The program runs in a process group of its own (job control is on for that moment: the job's first process,
# here the program itself, leads a new group), so that the case can end whatever it leaves behind: a child of
# the program (a message box's, a helper's) stuck where it was would keep the suite's output open, and ctest
# would wait for it until the suite's time limit. $! and wait still give the program's own pid and status.
e2e_launch() {
    E2E_STDERR="$E2E_DIR/stderr.txt"
    E2E_MAIN=
    set -m
    "$@" 2>"$E2E_STDERR" &
    E2E_PID=$!
    set +m
}

# Starts the program in the background with the given arguments, in the environment every case gives it: SDL's
# dummy audio, its X11 video and the case's own empty configuration directory. Sets E2E_PID and E2E_STDERR.
# --through WRAPPER names an array (whose name does not start with e2e_, as this function's own do) of words to put
# between that environment and the program: NAME=VALUE words first, which env adds to the environment (one of a name
# already there takes its place), then a command that ends in exec of the program (env LD_PRELOAD=..., setpriv ...,
# a shell that sets a limit), so that $! is still the program's pid.
e2e_start() { # [--through WRAPPER-ARRAY] ARGUMENT...
    local e2e_no_wrapper=() e2e_wrapper_name=e2e_no_wrapper
    if [ "${1:-}" = --through ]; then
        e2e_wrapper_name=$2
        shift 2
    fi
    local -n e2e_wrapper=$e2e_wrapper_name
    e2e_launch env XDG_CONFIG_HOME="$E2E_DIR/config" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 \
        "${e2e_wrapper[@]}" "$TAVREN" "$@"
}

# Ends the program started last and every process left in its group (a no-op once all of them have ended),
# and collects the program's status.
e2e_end_program() {
    [ -n "$E2E_PID" ] || return 0
    kill -9 -- "-$E2E_PID" 2>/dev/null
    wait "$E2E_PID" 2>/dev/null
    return 0
}

# The checks below run many times a second while a case waits, beside the program they wait for, and on a busy
# machine starting a process costs more than the check itself: they read what X tells them in the shell, with one
# process for each question to X (under a timeout) and none for the answer. Where the shell has the sleep of
# Debian's bash-builtins, sleeping is no process either.
enable -f /usr/lib/bash/sleep sleep 2>/dev/null

# A window's title as _NET_WM_NAME gives it (SDL writes titles as UTF-8 there, so searching WM_NAME would miss
# its message boxes), into the variable named; empty when the window has none (or is gone).
e2e_title_line='^_NET_WM_NAME\(UTF8_STRING\) = "(.*)"$'
e2e_read_title() { # VARIABLE WINDOW
    local -n e2e_title_into=$1
    local e2e_line
    e2e_line=$(timeout 10 xprop -id "$2" _NET_WM_NAME 2>/dev/null)
    e2e_title_into=
    [[ $e2e_line =~ $e2e_title_line ]] && e2e_title_into=${BASH_REMATCH[1]}
}
# A window's title, printed.
e2e_title() {
    local title
    e2e_read_title title "$1" && printf '%s\n' "$title"
    return 0
}

# The programs' top-level windows, into the array named: the root's children, or under a window manager, which
# puts each in a frame of its own, the windows it manages.
e2e_read_top_levels() { # ARRAY
    local -n e2e_ids_into=$1
    local e2e_listing e2e_first e2e_rest
    e2e_ids_into=()
    if [ -n "${E2E_WM_PID:-}" ]; then
        e2e_rest=$(timeout 10 xprop -root _NET_CLIENT_LIST 2>/dev/null)
        while [[ $e2e_rest =~ 0x[0-9a-fA-F]* ]]; do
            e2e_ids_into+=("${BASH_REMATCH[0]}")
            e2e_rest=${e2e_rest#*"${BASH_REMATCH[0]}"}
        done
    else
        e2e_listing=$(timeout 10 xwininfo -root -children 2>/dev/null)
        while read -r e2e_first e2e_rest; do
            [[ $e2e_first == 0x* ]] && e2e_ids_into+=("$e2e_first")
        done <<<"$e2e_listing"
    fi
    return 0
}
# The top-level windows' ids, one a line.
e2e_top_levels() {
    local ids
    e2e_read_top_levels ids
    [ ${#ids[@]} -eq 0 ] || printf '%s\n' "${ids[@]}"
}

# The top-level windows: one "id title" line each.
e2e_windows() {
    local ids id title
    e2e_read_top_levels ids
    for id in "${ids[@]}"; do
        e2e_read_title title "$id"
        printf '%s %s\n' "$id" "$title"
    done
}

# The program's main window: the top-level window whose _NET_WM_PID is the program's, found once per run.
# Empty while there is none.
e2e_main_window() {
    if [ -z "$E2E_MAIN" ]; then
        local ids id
        e2e_read_top_levels ids
        for id in "${ids[@]}"; do
            if [ "$(timeout 10 xprop -id "$id" _NET_WM_PID 2>/dev/null)" = "_NET_WM_PID(CARDINAL) = $E2E_PID" ]; then
                E2E_MAIN=$id
                break
            fi
        done
    fi
    echo "$E2E_MAIN"
}

# Runs the check (a command) until it succeeds or the timeout passes; false after the timeout. It checks again after
# 0.05 s, then 0.1 s, then every 0.2 s: what comes at once is seen at once, and a longer wait (the program starting,
# a file loading) leaves the processors to the program it waits for.
e2e_poll() {
    local deadline=$((SECONDS + e2e_timeout)) pause=0.05
    while [ "$SECONDS" -lt "$deadline" ]; do
        "$@" && return 0
        kill -0 "$E2E_PID" 2>/dev/null || { "$@"; return; }
        sleep $pause
        case $pause in 0.05) pause=0.1 ;; *) pause=0.2 ;; esac
    done
    return 1
}

e2e_main_window_titled() {
    e2e_main_window >/dev/null
    [ -n "$E2E_MAIN" ] || return 1
    local title
    e2e_read_title title "$E2E_MAIN"
    [ "$title" = "$1" ] && E2E_WINDOW=$E2E_MAIN
}
# Waits until the program's main window carries exactly this title; sets E2E_WINDOW to its id.
e2e_wait_main_window() {
    e2e_poll e2e_main_window_titled "$1" || e2e_fail "no main window titled \"$1\"" || return 1
}

e2e_box_titled() {
    local ids id title
    E2E_BOX=
    e2e_read_top_levels ids
    for id in "${ids[@]}"; do
        e2e_read_title title "$id"
        [ "$title" = "$1" ] && { E2E_BOX=$id; return 0; }
    done
    return 1
}
# Waits for a message box with exactly this title; sets E2E_BOX to its id.
e2e_wait_box() {
    e2e_poll e2e_box_titled "$1" || e2e_fail "no box titled \"$1\"" || return 1
}
e2e_no_box_titled() { ! e2e_box_titled "$1"; }
# Waits until no box with this title is left.
e2e_wait_box_gone() {
    e2e_poll e2e_no_box_titled "$1" || e2e_fail "the box \"$1\" stayed" || return 1
}

# A window's width and height, as "WIDTH HEIGHT".
e2e_window_size() { timeout 10 xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'; }

# Every X tool runs under a timeout: with the display gone, some of them wait forever.
# Types keys (xdotool names, e.g. ctrl+q, Return) into a window. With no window manager a window cannot be
# activated: it is given the focus, and the keys go through XTEST to whatever has it.
e2e_keys() {
    local id=$1
    shift
    timeout 10 xdotool windowfocus --sync "$id" 2>/dev/null || timeout 10 xdotool windowfocus "$id"
    timeout 10 xdotool key --delay 50 "$@"
}

# Asks the window to close as a window manager's close button does.
e2e_close() { "$E2E_CLOSE" "$1"; }

# The colour of one pixel of a window, as #RRGGBB.
e2e_pixel() { timeout 10 import -window "$1" -crop "1x1+$2+$3" txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -1; }
e2e_pixel_is() { [ "$(e2e_pixel "$1" "$2" "$3")" = "$4" ]; }
# Waits until the window's pixel has the colour (#RRGGBB).
e2e_wait_pixel() {
    e2e_poll e2e_pixel_is "$@" || e2e_fail "pixel ($2, $3) of the window is $(e2e_pixel "$1" "$2" "$3"), not $4" ||
        return 1
}

# An image of a stretch (WIDTHxHEIGHT+X+Y) of a window as raw pixels, as a checksum: for comparing one moment
# with another.
e2e_pixels() { timeout 10 import -window "$1" -crop "$2" rgb:- 2>/dev/null | md5sum; }

# How often the program's window thread has gone to sleep: at least once a frame while it has time to spare, the
# rest of the frame's budget slept out.
e2e_program_sleeps() {
    local key value
    while read -r key value; do
        [ "$key" = voluntary_ctxt_switches: ] && { echo "$value"; return; }
    done 2>/dev/null <"/proc/$E2E_PID/task/$E2E_PID/status"
}

# Prints what a command (one that prints a picture of a window, as a checksum) shows once the program has
# settled: the same before and after the program's window thread slept at least 8 times, so that a frame it was
# drawing at the first look has been shown by the second, and the frames of a few events still queued after it.
# A time between two looks would say nothing on a machine busy enough to hold the program for longer. Fails when
# the picture does not settle within the timeout.
e2e_settled() {
    local deadline=$((SECONDS + e2e_timeout)) last now slept
    last=$("$@")
    slept=$(e2e_program_sleeps)
    while [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.1
        [ "$(e2e_program_sleeps)" -ge "$((${slept:-0} + 8))" ] || { e2e_exited && break; continue; }
        now=$("$@")
        if [ "$now" = "$last" ]; then
            echo "$now"
            return 0
        fi
        last=$now
        slept=$(e2e_program_sleeps)
    done
    return 1
}

e2e_exited() { ! kill -0 "$E2E_PID" 2>/dev/null; }
# Waits for the program to end and checks its exit status.
e2e_wait_exit() {
    e2e_poll e2e_exited || e2e_fail "the program did not end" || return 1
    local status=0
    wait "$E2E_PID" || status=$?
    [ "$status" -eq "$1" ] || e2e_fail "the program ended with status $status, not $1" || return 1
}

# Records a failure of the running case: keeps a screenshot, the windows and the program's standard error,
# and ends the program. Always returns false.
e2e_fail() {
    echo "FAIL $E2E_CASE: $1" >&2
    timeout 10 import -window root "$E2E_DIR/screenshot.png" 2>/dev/null
    e2e_windows >"$E2E_DIR/windows.txt"
    echo "  kept: $E2E_DIR (screenshot.png, windows.txt, stderr.txt)" >&2
    sed 's/^/  stderr: /' "$E2E_STDERR" >&2
    e2e_end_program
    return 1
}

# Makes the case a runtime directory of its own, E2E_RUNTIME, for sockets (and for XDG_RUNTIME_DIR, where
# programs look for them): a fresh one under /tmp, since a Unix socket's path may be at most 107 bytes long and
# the case's directory in a build tree may be longer. The case's end removes it.
e2e_runtime_dir() {
    E2E_RUNTIME=$(mktemp -d /tmp/tavren-e2e.XXXXXX) ||
        { echo "FAIL $E2E_CASE: cannot make a runtime directory under /tmp" >&2; return 1; }
}

# Runs one case (a function) in a fresh directory of its own, E2E_DIR; counts it as failed when it returns
# false. Whether it passes or fails, it leaves nothing running: the program and whatever it left in its process
# group are ended.
e2e_case() {
    E2E_CASE=$1
    E2E_DIR="$E2E_ARTIFACTS/$E2E_CASE"
    E2E_PID=
    E2E_RUNTIME=
    rm -rf "$E2E_DIR"
    mkdir -p "$E2E_DIR/config"
    local e2e_passed=1
    "$@" || e2e_passed=0
    e2e_end_program
    [ -z "$E2E_RUNTIME" ] || rm -rf "$E2E_RUNTIME"
    if [ "$e2e_passed" -eq 1 ]; then
        echo "ok   $1"
        rm -rf "$E2E_DIR"
    else
        e2e_failures=$((e2e_failures + 1))
    fi
}

# Starts a window manager (openbox) on the display for the cases that follow, and waits until it manages windows;
# sets E2E_WM_PID. The program's window then sits inside openbox's frame, no longer a child of the root window.
# Openbox's settings are its own but for the animation of a window minimised and restored: while the frame grows
# back to its place the pointer is not over the window yet, and what the window shows under it then is no case's
# concern. Its output goes to E2E_ARTIFACTS/openbox.log.
e2e_start_window_manager() {
    command -v openbox >/dev/null || { echo "FAIL: no openbox (scripts/install-deps.sh installs it)" >&2; return 1; }
    sed 's|<animateIconify>yes</animateIconify>|<animateIconify>no</animateIconify>|' /etc/xdg/openbox/rc.xml \
        >"$E2E_ARTIFACTS/openbox-rc.xml" || { echo "FAIL: no settings of openbox to start from" >&2; return 1; }
    openbox --sm-disable --config-file "$E2E_ARTIFACTS/openbox-rc.xml" >"$E2E_ARTIFACTS/openbox.log" 2>&1 &
    E2E_WM_PID=$!
    # Before the program runs, so not through e2e_poll, which stops waiting once the program has ended.
    local deadline=$((SECONDS + e2e_timeout))
    until timeout 10 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$E2E_WM_PID" 2>/dev/null; then
            echo "FAIL: openbox did not start: $(cat "$E2E_ARTIFACTS/openbox.log")" >&2
            e2e_stop_window_manager
            return 1
        fi
        sleep 0.05
    done
    # Openbox sets that property before it has finished starting, and a window mapped in between is sometimes
    # never managed: it stays unmapped, and SDL waits for its mapping for ever. Openbox is ready once it manages
    # a window: a probe of our own, shown again until one is, then closed.
    local probe managed= shown_by
    while [ -z "$managed" ]; do
        xmessage -geometry 1x1+0+0 probe >/dev/null 2>&1 &
        probe=$!
        shown_by=$((SECONDS + 2))
        while [ "$SECONDS" -lt "$shown_by" ]; do
            e2e_top_levels | grep -q . && { managed=1; break; }
            sleep 0.05
        done
        kill "$probe" 2>/dev/null
        wait "$probe" 2>/dev/null
        if [ -z "$managed" ] && [ "$SECONDS" -ge "$deadline" ]; then
            echo "FAIL: openbox manages no window" >&2
            e2e_stop_window_manager
            return 1
        fi
    done
    while e2e_top_levels | grep -q . && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.05; done
}

# Ends the window manager that e2e_start_window_manager started.
e2e_stop_window_manager() {
    [ -n "${E2E_WM_PID:-}" ] || return 0
    kill "$E2E_WM_PID" 2>/dev/null
    wait "$E2E_WM_PID" 2>/dev/null
    E2E_WM_PID=
}

# The scenarios' exit status.
e2e_finish() {
    [ "$e2e_failures" -eq 0 ] || { echo "$e2e_failures case(s) failed" >&2; return 1; }
}

# E2E_ONLY="CASE..." runs only the named cases of a suite, each E2E_REPEAT times (default once): for chasing a
# case that fails now and then. What a failed round keeps is moved to E2E_ARTIFACTS/CASE.ROUND.
if [ -n "${E2E_ONLY:-}" ]; then
    eval "e2e_run_case() $(declare -f e2e_case | tail -n +2)"
    e2e_case() {
        case " $E2E_ONLY " in *" $1 "*) ;; *) return 0 ;; esac
        local round
        for ((round = 1; round <= ${E2E_REPEAT:-1}; round++)); do
            e2e_run_case "$@"
            [ ! -d "$E2E_ARTIFACTS/$1" ] || mv "$E2E_ARTIFACTS/$1" "$E2E_ARTIFACTS/$1.$round"
        done
    }
fi

# E2E_PART=K/N runs only every N-th case of the suite, from its K-th on, in the order the suite names them: ctest
# runs a long suite as N such tests side by side (see tavren_e2e_suite in CMakeLists.txt).
if [ -n "${E2E_PART:-}" ]; then
    [[ $E2E_PART =~ ^([1-9][0-9]*)/([1-9][0-9]*)$ ]] && [ "${BASH_REMATCH[1]}" -le "${BASH_REMATCH[2]}" ] ||
        { echo "FAIL: E2E_PART=$E2E_PART is not K/N with K at most N" >&2; exit 1; }
    e2e_part=${BASH_REMATCH[1]}
    e2e_parts=${BASH_REMATCH[2]}
    e2e_cases_named=0
    eval "e2e_case_in_part() $(declare -f e2e_case | tail -n +2)"
    e2e_case() {
        e2e_cases_named=$((e2e_cases_named + 1))
        [ $(((e2e_cases_named - 1) % e2e_parts + 1)) -eq "$e2e_part" ] || return 0
        e2e_case_in_part "$@"
    }
fi
