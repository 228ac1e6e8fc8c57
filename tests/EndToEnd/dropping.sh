# tests/EndToEnd/dropping.sh: sourced after harness.sh by the scenarios that drop files on the window as a file
# manager does (XDND, through xdnd-drop.py beside this script). Sets DROP, the tool's command.
# Debian's Python, which has python3-xlib (the python3 on PATH may be another).
DROP=(/usr/bin/python3 "$(dirname "$0")/xdnd-drop.py")
/usr/bin/python3 -c 'import Xlib' 2>/dev/null ||
    { echo "FAIL: /usr/bin/python3 lacks python3-xlib (scripts/install-deps.sh installs it)" >&2; exit 1; }

# Drags the files onto the main window from outside it and drops them there as one drop, at (200, 200), a
# point of every screen, or at the point that --at X Y gives. Options of the tool (--when-title PREFIX, any
# number of them, --from SIDE and --refuse-data) and --at come first.
drop() {
    local options=() x=200 y=200
    while true; do
        case $1 in
            --when-title | --from) options+=("$1" "$2"); shift 2 ;;
            --refuse-data) options+=("$1"); shift ;;
            --at) x=$2; y=$3; shift 3 ;;
            *) break ;;
        esac
    done
    "${DROP[@]}" "${options[@]}" "$E2E_WINDOW" "$x" "$y" "$@" 2>>"$E2E_DIR/drop.txt" ||
        e2e_fail "the drop of $* at ($x, $y) was not taken: $(cat "$E2E_DIR/drop.txt")" || return 1
}

