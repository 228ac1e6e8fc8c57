#!/usr/bin/python3
"""Flashes small windows under the pointer, as tooltips, menus and notifications come and go.

Usage: flash-windows.py SECONDS KIND
    For SECONDS, maps a 30x30 window centred on where the pointer rests and destroys it, again and again: each
    window lives between 0.2 and 50 ms, and as long passes before the next. KIND is "override-redirect" (a
    window no window manager takes, as a tooltip or a menu is) or "managed" (an ordinary window, which a window
    manager puts in a frame of its own, and destroys with the window). Prints the number of windows it showed.
Exits 0, or 1 when the display cannot be reached.

Runs on Debian's python3-xlib (/usr/bin/python3).
"""
import random
import sys
import time

from Xlib import X, Xutil, display, error


def main(argv):
    if len(argv) != 3 or argv[2] not in ("override-redirect", "managed"):
        print(__doc__, file=sys.stderr)
        return 2
    seconds = float(argv[1])
    override = argv[2] == "override-redirect"
    try:
        shown = display.Display()
    except error.DisplayError as e:
        print(f"flash-windows.py: {e}", file=sys.stderr)
        return 1
    root = shown.screen().root
    pointer = root.query_pointer()
    size = 30
    count = 0
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        window = root.create_window(pointer.root_x - size // 2, pointer.root_y - size // 2, size, size, 0,
                                    X.CopyFromParent, X.InputOutput, X.CopyFromParent, override_redirect=override,
                                    background_pixel=shown.screen().white_pixel)
        # Where it asks to be: a window manager places an ordinary window as it likes, unless the user chose.
        window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=pointer.root_x - size // 2,
                                   y=pointer.root_y - size // 2, width=size, height=size)
        window.map()
        shown.sync()
        time.sleep(random.uniform(0.0002, 0.05))
        window.destroy()
        shown.sync()
        count += 1
        time.sleep(random.uniform(0.0002, 0.05))
    print(count)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
