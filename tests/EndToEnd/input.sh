#!/usr/bin/env bash
# tests/EndToEnd/input.sh: input as a person gives it, on a 6-second recording: a key queued behind a burst of
# pointer motion at a mouse's rate acts at the next frame, not one frame a motion later, and the window shows the
# editing screen whole again after a box covered part of it; a stand-in window manager that frames the window anew
# again and again leaves it running, its unsaved work with it. Under a window manager (openbox): the window
# covered by another and uncovered, or minimised and restored, shows what a resting pointer is over from its
# first frame on, and with the pointer elsewhere it looks as before after any of these, a move and a resize;
# other programs' windows flashing under the pointer leave it running, its unsaved work with it, and a key pressed
# after them acts within seconds.
# Usage: input.sh TAVREN CLOSE_TOOL TONE_TOOL ARTIFACTS_DIR
# Runs on the X display in DISPLAY (see cmake/run-under-xvfb.sh); the program finds its assets beside it.
set -uo pipefail
TAVREN=$1
E2E_CLOSE=$2
TONE=$3
E2E_ARTIFACTS=$4
mkdir -p "$E2E_ARTIFACTS"
# Titles hold UTF-8 (the save gauge): xprop prints them as they are only in a UTF-8 locale.
export LC_ALL=C.UTF-8
. "$(dirname "$0")/harness.sh"

pristine="$E2E_ARTIFACTS/take3-pristine.wav"
"$TONE" "$pristine" || { echo "FAIL: cannot write $pristine" >&2; exit 1; }

# Copies the recording into the case's directory and starts the program on it; waits for the editing screen.
# Sets FILE.
start_editing() {
    FILE="$E2E_DIR/take3.wav"
    cp "$pristine" "$FILE"
    e2e_start "$FILE"
    e2e_wait_main_window "☰ take3.wav - tavren - $FILE"
}

# 250 motions at a mouse's rate (125 a second) while the program is held (stopped, as a busy machine may hold it
# for a moment), then Ctrl+Q: once it goes on, the program takes the queued motions as one message and quits at
# the next. Each motion goes between the first clip (x 300, which it lights) and the gap after it (x 400), so a
# program that took the motions one a frame would show the spot over the first clip lit and dark by turns, a
# picture a frame, for at least 250 frames (four seconds at 60 frames a second, however fast the machine) before
# the Ctrl+Q queued behind them. Frames are counted in pictures, not timed: a slow machine slows both alike.
a_key_after_a_burst_of_motion_acts_at_once() {
    start_editing || return 1
    timeout 10 xdotool windowfocus --sync "$E2E_WINDOW" 2>/dev/null || timeout 10 xdotool windowfocus "$E2E_WINDOW"
    local moves=() i
    for ((i = 0; i < 250; i++)); do
        moves+=(mousemove --window "$E2E_WINDOW" $((i % 2 == 0 ? 300 : 400)) 200 sleep 0.008)
    done
    kill -STOP "$E2E_PID"
    timeout 60 xdotool "${moves[@]}" key ctrl+q || { kill -CONT "$E2E_PID"; e2e_fail "xdotool could not move"; } ||
        return 1
    # Until the window is gone, which ends the watcher.
    local watched="$E2E_DIR/watched.txt"
    watch_spot "$e2e_timeout" >"$watched" 2>/dev/null &
    local watcher=$!
    started() { [ -s "$watched" ]; }
    e2e_poll started || { kill -CONT "$E2E_PID"; e2e_fail "the watcher did not start"; } || return 1
    kill -CONT "$E2E_PID"
    e2e_wait_exit 0 || return 1
    wait "$watcher"
    local pictures
    pictures=$(wc -l <"$watched")
    echo "     pictures of the spot from the held program's going on to its end: $pictures"
    # The picture before, the one the motions leave, the window unviewable once closed: a few, not hundreds.
    [ "$pictures" -le 6 ] || e2e_fail "the motions were taken one a frame before Ctrl+Q ($pictures pictures; $watched)"
}

# True while the window's title shows unsaved work.
unsaved() { [[ "$(e2e_title "$E2E_WINDOW")" == "☷ "* ]]; }
# Removes the first clip with a right click and waits for the title to show unsaved work.
edit() {
    timeout 10 xdotool mousemove --window "$E2E_WINDOW" 200 200
    sleep 0.2
    timeout 10 xdotool click 3
    e2e_poll unsaved || e2e_fail "the right click made no edit"
}

# A stretch of the window (e2e_pixels) once the program has settled (see e2e_settled): a program slowed by a busy
# machine may still be drawing what the pointer left behind a moment ago, and a picture of that is never seen
# again. Keeps the picture as before.png in the case's directory, to compare with what a failure leaves; a copy
# that could not be kept (an import slower than its limit on a busy machine) fails nothing.
steady_pixels() {
    e2e_settled e2e_pixels "$1" "$2" || { e2e_fail "the window's picture does not settle"; return 1; }
    timeout 10 import -window "$1" -crop "$2" "$E2E_DIR/before.png" 2>/dev/null || true
}
# Keeps the stretch as after.png beside before.png.
keep_after() { timeout 10 import -window "$1" -crop "$2" "$E2E_DIR/after.png" 2>/dev/null; }

# A frame the window shows already is not drawn again; after a box lay over the window, what it covered is
# drawn again: the middle of the window looks as before the box.
the_window_is_whole_again_after_a_box() {
    start_editing || return 1
    # An edit, so that Ctrl+Q asks first; the pointer then leaves the waveform, which it would light up.
    edit || return 1
    timeout 10 xdotool mousemove --window "$E2E_WINDOW" 790 590
    local middle="400x300+200+150" before
    before=$(steady_pixels "$E2E_WINDOW" "$middle") || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_box "Work unsaved!" || return 1
    [ "$(e2e_pixels "$E2E_WINDOW" "$middle")" != "$before" ] || e2e_fail "the box does not cover the window's middle" ||
        return 1
    e2e_keys "$E2E_BOX" Escape
    e2e_wait_box_gone "Work unsaved!" || return 1
    redrawn() { [ "$(e2e_pixels "$E2E_WINDOW" "$middle")" = "$before" ]; }
    if ! e2e_poll redrawn; then
        keep_after "$E2E_WINDOW" "$middle"
        e2e_fail "the window's middle differs from before the box"
        return 1
    fi
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_box "Work unsaved!" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_exit 0
}

# A window manager that puts the window into a new frame again and again for 20 s, destroying the frame before each
# time, as one does when it restarts, replaces itself or decorates the window anew (a stand-in of the suite's own,
# reframe-window.py). Whenever its window moves, SDL asks the server which frame the window is in, then where that
# frame is: the frame may be gone by the second question, and the error that says so used to end the program. The
# program runs on with its unsaved edit, and Ctrl+Q asks about it.
the_window_framed_anew_again_and_again_leaves_the_program_running() {
    start_editing || return 1
    edit || return 1
    local frames status=0
    frames=$(timeout 90 /usr/bin/python3 "$(dirname "$0")/reframe-window.py" "$E2E_WINDOW" 20 2>"$E2E_DIR/reframe.txt") ||
        status=$?
    ! e2e_exited || e2e_fail "the program ended while its window was framed anew" || return 1
    [ "$status" -eq 0 ] || e2e_fail "the window could not be framed: $(cat "$E2E_DIR/reframe.txt")" || return 1
    echo "     frames made: $frames"
    unsaved || e2e_fail "the edit is no longer unsaved: $(e2e_title "$E2E_WINDOW")" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_box "Work unsaved!" || return 1
    e2e_keys "$E2E_BOX" Return
    e2e_wait_exit 0
}

# --- Under a window manager: openbox, started for these cases alone, as a desktop's would run.
COVER_PID=

framed_window_titled() {
    E2E_WINDOW=$(timeout 10 xdotool search --pid "$E2E_PID" 2>/dev/null | head -n 1)
    [ -n "$E2E_WINDOW" ] && [ "$(e2e_title "$E2E_WINDOW")" = "$1" ]
}
# Starts the program on a copy of the recording under openbox and waits for its editing screen; sets FILE and
# E2E_WINDOW.
start_editing_framed() {
    FILE="$E2E_DIR/take3.wav"
    cp "$pristine" "$FILE"
    e2e_start "$FILE"
    e2e_poll framed_window_titled "☰ take3.wav - tavren - $FILE" || e2e_fail "no window of the program" || return 1
    E2E_MAIN=$E2E_WINDOW
}

# Another program's window over the given rectangle of the screen (WIDTHxHEIGHT+X+Y); sets COVER_PID.
cover() {
    xmessage -geometry "$1" cover >/dev/null 2>&1 &
    COVER_PID=$!
}
uncover() {
    kill "$COVER_PID" 2>/dev/null
    wait "$COVER_PID" 2>/dev/null
    return 0
}

# Where the window's top-left corner is on the screen: sets WIN_X and WIN_Y.
window_place() {
    read -r WIN_X WIN_Y < <(timeout 10 xwininfo -id "$E2E_WINDOW" |
        awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')
}

# The pixels of the 40x40 stretch around the pointer's resting place (300, 200), as fast as X hands them over:
# one line for the first picture and one for each change, for the given seconds (0: one look), or until the
# picture given second.
spot=(280 180 40 40)
watch_spot() {
    timeout $((e2e_timeout + 30)) /usr/bin/python3 "$(dirname "$0")/watch-pixels.py" "$E2E_WINDOW" "${spot[@]}" "$@"
}
spot_is() { [ "$(watch_spot 0)" = "$1" ]; }
spot_is_not() { [ "$(watch_spot 0)" != "$1" ]; }

# Watches the spot while the window comes back (the command given), until it shows the highlight under the
# pointer (LIT) again, however long a busy machine takes to draw it: no picture before it may lack the highlight
# (UNLIT). Pictures of whatever lay over the window until the program drew are allowed.
watch_the_return() {
    local watched="$E2E_DIR/watched.txt"
    # Gone first: the watcher's shell may empty the last round's file only after the wait below has read it.
    rm -f "$watched"
    watch_spot "$e2e_timeout" "$LIT" >"$watched" &
    local watcher=$!
    started() { [ -s "$watched" ]; }
    e2e_poll started || e2e_fail "the watcher did not start" || return 1
    "$@" || { kill "$watcher"; wait "$watcher"; return 1; }
    wait "$watcher"
    ! grep -qx "$UNLIT" "$watched" ||
        e2e_fail "a frame after the window came back lacks the highlight under the pointer ($*; $watched)" ||
        return 1
    [ "$(tail -n 1 "$watched")" = "$LIT" ] ||
        e2e_fail "the window does not show the highlight under the pointer again ($*; $watched)" || return 1
}

restore() { timeout 10 xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null; }

# The top-level window under the pointer (under openbox, the frame of a program's window), as a number.
top_level_under_pointer() {
    local WINDOW=
    eval "$(timeout 10 xdotool getmouselocation --shell 2>/dev/null | grep '^WINDOW=[0-9]*$')"
    echo "$WINDOW"
}
# True when the top-level window under the pointer is the program's (PROGRAM_FRAME): nothing covers the spot.
pointer_over_program() { [ "$(top_level_under_pointer)" = "$PROGRAM_FRAME" ]; }
# Uncovers the window while the program is held (stopped, as a busy machine may hold it for a moment) and lets it
# go on once nothing covers it: it reads the pointer's leaving only after the pointer is back over it.
uncover_held() {
    uncover
    e2e_poll pointer_over_program || { kill -CONT "$E2E_PID"; e2e_fail "the other window stayed over the program's"; } ||
        return 1
    kill -CONT "$E2E_PID"
}

# With the pointer resting over the detail waveform, the window covered by another and uncovered, or minimised
# and restored, draws what the pointer is over from its first frame on. The pointer left the window while it was
# covered: the program hears it come back only after the window is exposed. Once more with the program held
# while the window is covered and uncovered: it then reads the pointer's leaving after the pointer came back.
the_pointer_is_drawn_at_once_when_the_window_comes_back() {
    e2e_start_window_manager || return 1
    start_editing_framed || return 1
    timeout 10 xdotool mousemove 0 0
    UNLIT=$(e2e_settled watch_spot 0) || e2e_fail "the window's picture does not settle" || return 1
    timeout 10 xdotool mousemove --window "$E2E_WINDOW" 300 200
    e2e_poll spot_is_not "$UNLIT" || e2e_fail "no highlight under the pointer" || return 1
    LIT=$(e2e_settled watch_spot 0) || e2e_fail "the window's picture does not settle" || return 1
    PROGRAM_FRAME=$(top_level_under_pointer)
    window_place
    local round
    covered() { ! pointer_over_program && spot_is_not "$LIT"; }
    for round in 1 2 3; do
        cover "840x680+$((WIN_X - 20))+$((WIN_Y - 40))"
        e2e_poll covered || e2e_fail "the other window does not cover the program's" || return 1
        watch_the_return uncover || return 1
    done
    kill -STOP "$E2E_PID"
    cover "840x680+$((WIN_X - 20))+$((WIN_Y - 40))"
    e2e_poll covered || { kill -CONT "$E2E_PID"; e2e_fail "the other window does not cover the program's"; } ||
        return 1
    watch_the_return uncover_held || return 1
    timeout "$e2e_timeout" xdotool windowminimize --sync "$E2E_WINDOW" || e2e_fail "cannot minimise the window" || return 1
    watch_the_return restore || return 1
    e2e_stop_window_manager
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

# Other programs' windows coming and going under the resting pointer for 30 s, tooltips and menus
# (override-redirect) and ordinary windows in openbox's frames at once, each living up to 50 ms: a window may go
# while the program asks the server what the pointer is over. The program still runs with its unsaved edit, and
# Ctrl+Q asks about it.
windows_flashing_under_the_pointer_leave_the_program_running() {
    e2e_start_window_manager || return 1
    start_editing_framed || return 1
    edit || return 1
    timeout 10 xdotool mousemove --window "$E2E_WINDOW" 300 200
    local kind flashers=() counts=()
    for kind in override-redirect managed; do
        timeout 90 /usr/bin/python3 "$(dirname "$0")/flash-windows.py" 30 "$kind" >"$E2E_DIR/$kind.txt" &
        flashers+=($!)
    done
    for kind in "${flashers[@]}"; do wait "$kind"; done
    counts=("$(cat "$E2E_DIR/override-redirect.txt")" "$(cat "$E2E_DIR/managed.txt")")
    echo "     windows flashed: ${counts[0]:-none} override-redirect, ${counts[1]:-none} managed"
    [ "${counts[0]:-0}" -gt 0 ] && [ "${counts[1]:-0}" -gt 0 ] || e2e_fail "no windows flashed" || return 1
    ! e2e_exited || e2e_fail "the program ended while windows flashed" || return 1
    unsaved || e2e_fail "the edit is no longer unsaved: $(e2e_title "$E2E_WINDOW")" || return 1
    e2e_stop_window_manager
    local pressed
    pressed=$(date +%s.%N)
    e2e_keys "$E2E_WINDOW" ctrl+q
    # Ctrl+Q comes behind what the flashing queued, thousands of crossings, exposures and focus changes: a program
    # that took them one a frame showed the box half a minute later (a sanitized one on two busy cores, up to two
    # minutes), one that takes what is queued in each frame about a second later, as without the flashing, sanitized
    # and on two busy cores too.
    local e2e_timeout=10
    e2e_wait_box "Work unsaved!" || return 1
    echo "     the box came $(awk -v from="$pressed" -v to="$(date +%s.%N)" 'BEGIN { printf "%.1f", to - from }') s after Ctrl+Q"
    e2e_keys "$E2E_BOX" Return
    e2e_wait_exit 0
}

# With the pointer outside the window, the window looks as before once it is uncovered, restored, moved, or
# resized and given its size back.
the_window_looks_as_before_after_the_window_manager_moved_it() {
    e2e_start_window_manager || return 1
    # Away from where the window will be before it is there: the window never has the pointer over it.
    timeout 10 xdotool mousemove 0 0
    start_editing_framed || return 1
    local whole="800x600+0+0" before step
    before=$(steady_pixels "$E2E_WINDOW" "$whole") || return 1
    as_before() { [ "$(e2e_pixels "$E2E_WINDOW" "$whole")" = "$before" ]; }
    not_as_before() { ! as_before; }
    window_place
    for step in uncovered restored moved resized; do
        case $step in
            uncovered)
                cover "840x680+$((WIN_X - 20))+$((WIN_Y - 40))"
                e2e_poll not_as_before || e2e_fail "the other window does not cover the program's" || return 1
                uncover ;;
            restored)
                timeout "$e2e_timeout" xdotool windowminimize --sync "$E2E_WINDOW" || e2e_fail "cannot minimise" || return 1
                restore ;;
            moved) timeout "$e2e_timeout" xdotool windowmove --sync "$E2E_WINDOW" 40 60 || e2e_fail "cannot move" || return 1 ;;
            resized)
                timeout "$e2e_timeout" xdotool windowsize --sync "$E2E_WINDOW" 640 480 || e2e_fail "cannot resize" || return 1
                sleep 0.3
                timeout "$e2e_timeout" xdotool windowsize --sync "$E2E_WINDOW" 800 600 ;;
        esac
        if ! e2e_poll as_before; then
            keep_after "$E2E_WINDOW" "$whole"
            e2e_fail "the window looks different once $step"
            return 1
        fi
    done
    e2e_stop_window_manager
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

e2e_case a_key_after_a_burst_of_motion_acts_at_once
e2e_case the_window_is_whole_again_after_a_box
e2e_case the_window_framed_anew_again_and_again_leaves_the_program_running
e2e_case the_pointer_is_drawn_at_once_when_the_window_comes_back
uncover
e2e_stop_window_manager
e2e_case the_window_looks_as_before_after_the_window_manager_moved_it
e2e_stop_window_manager
e2e_case windows_flashing_under_the_pointer_leave_the_program_running
# What a failed case leaves running.
uncover
e2e_stop_window_manager
e2e_finish
