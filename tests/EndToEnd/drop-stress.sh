#!/usr/bin/env bash
# tests/EndToEnd/drop-stress.sh: drops files on the window many times in a row under a window manager
# (openbox), each as a file manager drags it (xdnd-drop.py beside this script: the pointer comes from beyond
# one side of the window and lets go at the centre or a few pixels inside an edge or a corner), and checks that
# every drop opens its file. Each round starts the program without a file, drops a recording on the drop window
# and waits for its editing screen; in every second round (as the numbers of drops ask), it then drops the
# other recording on the editing screen (the work is saved, so it opens at once) and waits for that; then it
# quits. The sides and the points go round in turn; every fourth round drops the moment the window can be seen
# rather than once it shows the drop window's colours, and another fourth with the focus on another program's
# window (xmessage's, beside it), as when the file manager holds it.
#
# Usage: tests/EndToEnd/drop-stress.sh [BUILD_DIR [DROP_SCREEN_DROPS [EDITING_DROPS]]]
#   BUILD_DIR: a build of the program and its end-to-end tools (default build/release); 100 and 50 drops by
#   default. Starts its own Xvfb (cmake/run-under-xvfb.sh). Prints a line for each drop that went wrong (with
#   what the tool and the program said; a failing round keeps a screenshot under BUILD_DIR/e2e/drop-stress.*),
#   then the figures: drops made and opened on each screen, XdndPositions the tool sent again, the time. Exits
#   1 when a drop did not open its file.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${E2E_STRESS_DISPLAY:-}" ]; then
    E2E_STRESS_DISPLAY=1 exec "$here/../../cmake/run-under-xvfb.sh" "$0" "$@"
fi
build=$(cd "${1:-build/release}" && pwd) || exit 2
screen_drops=${2:-100}
editing_drops=${3:-50}
TAVREN=$build/bin/tavren
E2E_CLOSE=$build/tavren-e2e-close
for tool in "$TAVREN" "$E2E_CLOSE" "$build/tavren-e2e-tone"; do
    [ -x "$tool" ] || { echo "no $tool: build the program first" >&2; exit 2; }
done
# A directory of the run's own, so that several runs can go side by side; kept only when a drop went wrong.
mkdir -p "$build/e2e"
E2E_ARTIFACTS=$(mktemp -d "$build/e2e/drop-stress.XXXXXX") || exit 1
export LC_ALL=C.UTF-8
. "$here/harness.sh"
DROP=(/usr/bin/python3 "$here/xdnd-drop.py")

first="$E2E_ARTIFACTS/take3.wav"
second="$E2E_ARTIFACTS/take4.wav"
"$build/tavren-e2e-tone" "$first" && cp "$first" "$second" || { echo "cannot write $first" >&2; exit 1; }
instructions_background='#484848'
sides=(left top right bottom)
# Points as fractions of the window's size: the centre, then 3 pixels inside each edge's middle and each corner.
points=(centre left-edge top-edge right-edge bottom-edge top-left top-right bottom-right bottom-left)

# The point's coordinates in a window of the given width and height.
point_in() { # name width height
    local w=$2 h=$3 inset=3
    case $1 in
        centre) echo $((w / 2)) $((h / 2)) ;;
        left-edge) echo "$inset" $((h / 2)) ;;
        top-edge) echo $((w / 2)) "$inset" ;;
        right-edge) echo $((w - 1 - inset)) $((h / 2)) ;;
        bottom-edge) echo $((w / 2)) $((h - 1 - inset)) ;;
        top-left) echo "$inset" "$inset" ;;
        top-right) echo $((w - 1 - inset)) "$inset" ;;
        bottom-right) echo $((w - 1 - inset)) $((h - 1 - inset)) ;;
        bottom-left) echo "$inset" $((h - 1 - inset)) ;;
    esac
}

made=(0 0)
opened=(0 0)
resent=0
drag_times=()
drop_count=0

# Drops the file on the main window, the drop'th of all (which picks the side and the point), and waits until
# the editing screen shows it. Counts it on the given screen (0: the drop window, 1: the editing screen).
drop_and_wait() { # screen file
    local screen=$1 file=$2 width height point side x y started log="$E2E_DIR/drop-$drop_count.txt"
    read -r width height <<<"$(e2e_window_size "$E2E_WINDOW")"
    point=${points[drop_count % ${#points[@]}]}
    side=${sides[(drop_count / ${#points[@]}) % ${#sides[@]}]}
    read -r x y <<<"$(point_in "$point" "$width" "$height")"
    drop_count=$((drop_count + 1))
    made[screen]=$((made[screen] + 1))
    started=$(date +%s%N)
    "${DROP[@]}" --from "$side" "$E2E_WINDOW" "$x" "$y" "$file" 2>"$log"
    local status=$?
    drag_times+=($((($(date +%s%N) - started) / 1000000)))
    resent=$((resent + $(grep -c 'sent again' "$log")))
    [ "$status" -eq 0 ] || e2e_fail "drop $drop_count (from the $side at the $point, ($x, $y) of ${width}x$height) was not taken: $(cat "$log")" || return 1
    e2e_wait_main_window "☰ $(basename "$file") - tavren - $file" || return 1
    opened[screen]=$((opened[screen] + 1))
    file_opened=$file
}

round() { # number
    local i=$1 n
    e2e_start
    e2e_wait_main_window "tavren" || return 1
    if [ $((i % 4)) -ne 3 ]; then
        e2e_wait_pixel "$E2E_WINDOW" 2 2 "$instructions_background" || return 1
    fi
    local file_manager=
    if [ $((i % 4)) -eq 1 ]; then
        # Another program's window holds the focus, as the file manager does that the file comes from.
        xmessage -geometry +900+700 "a file manager" &
        file_manager=$!
        timeout 10 xdotool windowactivate --sync "$(timeout 10 xdotool search --sync --class Xmessage | head -1)"
    fi
    drop_and_wait 0 "$first"
    local dropped=$?
    if [ -n "$file_manager" ]; then
        kill "$file_manager"
        wait "$file_manager" 2>/dev/null
    fi
    [ "$dropped" -eq 0 ] || return 1
    # The drops on the editing screen spread evenly over the rounds, each of the recording not shown; a round
    # cut short leaves its own undone.
    local shown=$first other=$second
    for ((n = i * editing_drops / screen_drops; n < (i + 1) * editing_drops / screen_drops; n++)); do
        drop_and_wait 1 "$other" || return 1
        other=$shown
        shown=$file_opened
    done
    e2e_keys "$E2E_WINDOW" ctrl+q
    e2e_wait_exit 0
}

e2e_start_window_manager || exit 1
started=$SECONDS
for ((i = 0; i < screen_drops; i++)); do
    E2E_CASE="round $i"
    E2E_DIR="$E2E_ARTIFACTS/round-$i"
    mkdir -p "$E2E_DIR/config"
    if round "$i"; then
        rm -rf "$E2E_DIR"
    else
        e2e_failures=$((e2e_failures + 1))
    fi
done
seconds=$((SECONDS - started))
e2e_stop_window_manager
sorted=$(printf '%s\n' "${drag_times[@]}" | sort -n)
printf 'drops on the drop window:    %d made, %d opened\n' "${made[0]}" "${opened[0]}"
printf 'drops on the editing screen: %d made, %d opened\n' "${made[1]}" "${opened[1]}"
printf 'XdndPosition sent again:     %d\n' "$resent"
printf 'drag and drop, ms:           median %d, slowest %d\n' \
    "$(sed -n "$(((${#drag_times[@]} + 1) / 2))p" <<<"$sorted")" "$(tail -n 1 <<<"$sorted")"
printf 'time:                        %d s (load average %s)\n' "$seconds" "$(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$e2e_failures" -eq 0 ]; then
    rm -rf "$E2E_ARTIFACTS"
else
    echo "kept: $E2E_ARTIFACTS" >&2
fi
e2e_finish
