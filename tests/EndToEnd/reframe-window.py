#!/usr/bin/python3
"""Puts a window into a new frame again and again, as a window manager does when it restarts, replaces itself or
decorates a window anew, and destroys the old frame each time.

Usage: reframe-window.py WINDOW SECONDS
    For SECONDS, makes a new frame (a top-level window of its own), moves WINDOW (an id, decimal or 0x...) into it,
    places it inside the frame, and destroys the frame before; then waits up to 20 ms and does it again. The
    window's program hears that its window moved and asks the server about the frame it is in, which may be gone by
    its next request. The window is
    in this client's save-set, as a window manager's are, and is put back on the root window at the end. Prints the
    number of frames it made. Exits 0; 1 when the display cannot be reached or the window is gone, then or meanwhile.

Runs on Debian's python3-xlib (/usr/bin/python3).
"""
import random
import sys
import time

from Xlib import X, display, error


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    seconds = float(argv[2])
    try:
        shown = display.Display()
    except error.DisplayError as e:
        print(f"reframe-window.py: {e}", file=sys.stderr)
        return 1
    screen = shown.screen()
    root = screen.root
    window = shown.create_resource_object("window", int(argv[1], 0))
    # Errors of the requests that act on the window: once it is gone, there is nothing left to frame.
    gone = []
    shown.set_error_handler(lambda e, request: gone.append(e))
    try:
        geometry = window.get_geometry()
        place = window.translate_coords(root, 0, 0)
        # Should this client end first, the server puts the window back on the root instead of destroying it with
        # the frame it is in.
        window.change_save_set(X.SetModeInsert)
        shown.sync()
    except error.XError as e:
        print(f"reframe-window.py: the window is gone: {e}", file=sys.stderr)
        return 1
    x, y = -place.x, -place.y
    border, caption = 2, 20
    old = None
    count = 0
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        frame = root.create_window(x - border, y - caption, geometry.width + 2 * border,
                                   geometry.height + caption + border, 0, X.CopyFromParent, X.InputOutput,
                                   X.CopyFromParent, background_pixel=screen.black_pixel)
        frame.map()
        window.reparent(frame, border, caption)
        # Placed anew inside the frame, as a window manager configures the window it frames: the program hears a
        # move of its window, and asks the server where the frame is.
        window.configure(x=border + count % 2, y=caption)
        if old is not None:
            old.destroy()
        shown.sync()
        old = frame
        count += 1
        if gone:
            print(f"reframe-window.py: the window went after {count} frames: {gone[0]}", file=sys.stderr)
            return 1
        time.sleep(random.uniform(0, 0.02))
    window.reparent(root, x, y)
    if old is not None:
        old.destroy()
    window.change_save_set(X.SetModeDelete)
    shown.sync()
    print(count)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
