#!/usr/bin/env bash
# tests/EndToEnd/setup.sh: the program on a machine and with a configuration as a user may have them: no
# audio output that can be opened (the program ends, but says so in a box first), no display at all (it ends at
# once, saying why), no message bus named (SDL's search for one forks no child beside the program's threads), and
# sizes in style.yaml far beyond any window (every screen still answers at once). First, that
# a case leaves nothing of its program running.
# Usage: setup.sh TAVREN CLOSE_TOOL BENCH_TOOL TONE_TOOL ARTIFACTS_DIR
# Runs on the X display in DISPLAY (see cmake/run-under-xvfb.sh); the program finds its assets beside it.
set -uo pipefail
TAVREN=$1
E2E_CLOSE=$2
BENCH=$3
TONE=$4
E2E_ARTIFACTS=$5
mkdir -p "$E2E_ARTIFACTS"
export LC_ALL=C.UTF-8
. "$(dirname "$0")/harness.sh"

pristine="$E2E_ARTIFACTS/take3-pristine.wav"
"$TONE" "$pristine" || { echo "FAIL: cannot write $pristine" >&2; exit 1; }
# Ten minutes of narration-like audio: the loading screen shows for a few frames at least.
long="$E2E_ARTIFACTS/ten-minutes.wav"
"$BENCH" generate "$long" 600 >/dev/null || { echo "FAIL: cannot write $long" >&2; exit 1; }

# Starts the program with e2e_start, with the environment given before the arguments (NAME=VALUE words, then --)
# added to its own: each names the audio driver, in place of SDL's dummy one.
start_with() {
    local environment=()
    while [ "$1" != -- ]; do environment+=("$1"); shift; done
    shift
    e2e_start --through environment "$@"
}

# Waits for the box about the audio output, answers it and checks that the program then ends with status 1
# and SDL's text on standard error.
audio_box_then_exit_1() {
    e2e_wait_box "Issue during initialization" || return 1
    e2e_exited && { e2e_fail "the program ended before the box was answered"; return 1; }
    e2e_keys "$E2E_BOX" Return
    e2e_wait_exit 1 || return 1
    grep -q "$1" "$E2E_STDERR" || e2e_fail "standard error does not name $1" || return 1
}

# SDL's ALSA driver on a machine without a sound card (an empty ALSA configuration makes any machine one):
# the file loads, and the editing screen cannot open the device.
no_sound_card() {
    FILE="$E2E_DIR/take3.wav"
    cp "$pristine" "$FILE"
    : >"$E2E_DIR/no-cards.conf"
    start_with SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$E2E_DIR/no-cards.conf" -- "$FILE"
    audio_box_then_exit_1 SDL_OpenAudioDevice
}

# The settings name a driver SDL offers that cannot start (PulseAudio with no server to reach): the box comes
# as the first screen starts.
driver_cannot_start() {
    mkdir -p "$E2E_DIR/config/tavren"
    printf '%s\n' 'audio-driver: pulseaudio' 'default-view-span-in-seconds: 20' 'file-version: beta' \
        'max-intraclip-silence-in-ms: 50' 'playback-buffer-sample-count: 1024' 'threshold-in-dB-down: -60.0' \
        >"$E2E_DIR/config/tavren/settings.yaml"
    e2e_runtime_dir || return 1
    start_with SDL_AUDIODRIVER=dummy PULSE_SERVER="unix:$E2E_RUNTIME/no-such-socket" -- "$pristine"
    audio_box_then_exit_1 SDL_AudioInit
}

# SDL told to use a driver that cannot start (PulseAudio with no server to reach): SDL itself cannot start
# with audio, before any window opens.
no_audio_driver_starts() {
    e2e_runtime_dir || return 1
    start_with SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$E2E_RUNTIME/no-such-socket" -- "$pristine"
    audio_box_then_exit_1 SDL_Init
}

# Started where no display can be reached (a shell over ssh, a service): no DISPLAY, no Wayland session (no
# WAYLAND_DISPLAY, and no socket in the runtime directory where SDL would look for one) and no video driver
# named. SDL falls back on its offscreen driver, where the program used to run with no window anywhere until
# killed. It says why on standard error, alone, and ends with status 1 at once, the file left as it was. The file
# is ten minutes long: its read, started before SDL, is most likely still running then, and is cancelled on the
# way out without a word from the sanitizers.
no_display() {
    FILE="$E2E_DIR/ten-minutes.wav"
    cp "$long" "$FILE"
    touch -d '2001-02-03 04:05:06' "$FILE"
    e2e_runtime_dir || return 1
    e2e_launch env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$E2E_RUNTIME" \
        XDG_CONFIG_HOME="$E2E_DIR/config" SDL_AUDIODRIVER=dummy "$TAVREN" "$FILE"
    local e2e_timeout=20
    e2e_wait_exit 1 || return 1
    local expected="tavren: no window can be shown: no display is named (DISPLAY and WAYLAND_DISPLAY are not set), \
and SDL's \"offscreen\" video driver shows nothing"
    [ "$(cat "$E2E_STDERR")" = "$expected" ] || e2e_fail "standard error is not just the reason" || return 1
    cmp -s "$long" "$FILE" || e2e_fail "the file changed" || return 1
    [ "$(stat -c %Y "$FILE")" = "$(date -d '2001-02-03 04:05:06' +%s)" ] || e2e_fail "the file was written" || return 1
    [ "$(ls -A "$E2E_DIR" | tr '\n' ' ')" = "config stderr.txt ten-minutes.wav " ] ||
        e2e_fail "files were left beside it: $(ls -A "$E2E_DIR")" || return 1
}

# Where no message bus is named, SDL's start makes libdbus fork a child to find one with dbus-launch. Before its
# exec that child takes the allocator's lock, and forked beside another thread (the file's read, the assets'
# decoding) it may wait on a lock that thread held, for good: the window never came (one start in thirty on the
# sanitizer build, on a busy machine). A dbus-launch of the case's own, found on PATH where the system has none,
# writes down how many threads the program had when it was forked: one, the program's only thread.
bus_helper_forked_alone() {
    if [ -e /usr/bin/dbus-launch ]; then
        echo "  note: the system's dbus-launch would run instead of the case's own; case left out" >&2
        return 0
    fi
    mkdir -p "$E2E_DIR/bin"
    printf '%s\n' '#!/bin/sh' "ls /proc/\$PPID/task | wc -l >>'$E2E_DIR/threads'" 'exit 1' >"$E2E_DIR/bin/dbus-launch"
    chmod +x "$E2E_DIR/bin/dbus-launch"
    FILE="$E2E_DIR/ten-minutes.wav"
    cp "$long" "$FILE"
    local no_bus=(env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR PATH="$E2E_DIR/bin:$PATH")
    e2e_start --through no_bus "$FILE"
    e2e_wait_main_window "☰ ten-minutes.wav - tavren - $FILE" || return 1
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0 || return 1
    if [ ! -f "$E2E_DIR/threads" ]; then
        # libdbus finds a bus without the helper, or gives up before it (no machine id to name the bus by).
        echo "  note: no dbus-launch was started here; case left out" >&2
        return 0
    fi
    [ "$(cat "$E2E_DIR/threads")" = 1 ] ||
        e2e_fail "dbus-launch was forked beside other threads: $(tr '\n' ' ' <"$E2E_DIR/threads")threads" || return 1
}

# Writes the case's style.yaml with every size set to the number.
style_sizes() {
    XDG_CONFIG_HOME="$E2E_DIR/config" "$TAVREN" config list >/dev/null 2>&1
    local style="$E2E_DIR/config/tavren/style.yaml"
    [ -f "$style" ] || { e2e_fail "no style file was written"; return 1; }
    sed -i -E "s/^( *(navigation-bar-height|size|padding-size)): [0-9]+$/\1: $1/" "$style"
    [ "$(grep -cE ": $1$" "$style")" -eq 5 ] || e2e_fail "the style file has not five sizes of $1" || return 1
}

# Moves the pointer over the window in 60 steps at about a real mouse's rate, resizing the window now and then.
move_and_resize() {
    local i
    for i in $(seq 0 59); do
        timeout 10 xdotool mousemove --window "$E2E_WINDOW" $((100 + i * 10)) $((100 + (i % 7) * 60))
        case $i in
        20) timeout 10 xdotool windowsize "$E2E_WINDOW" 900 650 ;;
        40) timeout 10 xdotool windowsize "$E2E_WINDOW" 700 500 ;;
        esac
        sleep 0.008
    done
}

# Sizes far beyond any window (2^31, 2^32 + 1, 100000) on the loading and the editing screen: the file loads
# as quickly as ever, the screen follows the pointer and the resizes, and Ctrl+Q is obeyed at once. Such a
# style used to build every frame for the whole size: Ctrl+Q was not obeyed after minutes.
huge_style_sizes() {
    style_sizes "$1" || return 1
    FILE="$E2E_DIR/ten-minutes.wav"
    cp "$long" "$FILE"
    e2e_start "$FILE"
    e2e_wait_main_window "☰ ten-minutes.wav - tavren - $FILE" || return 1
    move_and_resize
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}
size_2_to_the_31() { huge_style_sizes 2147483648; }
size_2_to_the_32_and_1() { huge_style_sizes 4294967297; }
size_100000() { huge_style_sizes 100000; }

# A program that leaves a process behind (a message box's child stuck on a lock, a helper) must not hold the suite
# open: that process keeps the suite's output open, and ctest would wait for it until the suite's time limit.
# A stand-in for the program starts a child that sleeps on with the suite's output and ends with status 3: the
# case still sees that status, and once it is over the next case finds the child gone.
leaves_a_child() {
    local TAVREN="$E2E_DIR/leaves-a-child"
    printf '%s\n' '#!/bin/sh' 'sleep 600 &' 'echo $! >"$1"' 'exit 3' >"$TAVREN"
    chmod +x "$TAVREN"
    e2e_start "$E2E_ARTIFACTS/left-child"
    e2e_wait_exit 3
}
running() { case $(ps -o stat= -p "$1") in '' | Z*) return 1 ;; esac; }
# Runs no program of its own: what it would keep on failing says nothing.
left_child_ended() {
    local child deadline=$((SECONDS + e2e_timeout))
    child=$(cat "$E2E_ARTIFACTS/left-child") || { echo "FAIL $E2E_CASE: the stand-in started no child" >&2; return 1; }
    rm "$E2E_ARTIFACTS/left-child"
    while running "$child"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "FAIL $E2E_CASE: the child was left running" >&2
            kill -9 "$child"
            return 1
        fi
        sleep 0.05
    done
}

e2e_case leaves_a_child
e2e_case left_child_ended
e2e_case no_sound_card
e2e_case driver_cannot_start
e2e_case no_audio_driver_starts
e2e_case no_display
e2e_case bus_helper_forked_alone
e2e_case size_2_to_the_31
e2e_case size_2_to_the_32_and_1
e2e_case size_100000
rm -f "$pristine" "$long"
e2e_finish
